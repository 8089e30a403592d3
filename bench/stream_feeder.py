#!/usr/bin/env python3
"""The far end of a serial line for the end-to-end stream bench: a pseudo-
terminal pair whose slave end a terminal program opens. Writes the slave's
path to --name-file, then waits for --go to appear and writes the whole of
--corpus to the master as fast as the reader takes it. Everything the
program sends back is read meanwhile (so it never blocks) and the arrival
time of each byte is logged to --log as "seconds byte". The times of the
first and last byte written go to --times. Ends after --seconds."""
import argparse, os, pty, select, time, tty

ap = argparse.ArgumentParser()
ap.add_argument("--name-file", required=True)
ap.add_argument("--corpus", required=True)
ap.add_argument("--go", required=True)
ap.add_argument("--log", required=True)
ap.add_argument("--times", required=True)
ap.add_argument("--seconds", type=float, default=120)
a = ap.parse_args()

# A view, so that each write hands the pty a slice without copying it: the
# feeder must cost far less than the program it feeds.
data = memoryview(open(a.corpus, "rb").read())
master, slave = pty.openpty()
tty.setraw(slave)
path = os.ttyname(slave)
with open(a.name_file + ".tmp", "w") as f:
    f.write(path)
os.rename(a.name_file + ".tmp", a.name_file)
os.set_blocking(master, False)

end = time.time() + a.seconds
sent = 0
started = None
log = open(a.log, "w", buffering=1)
while time.time() < end:
    going = started is not None or os.path.exists(a.go)
    if going and started is None:
        started = time.monotonic()
    want_write = going and sent < len(data)
    r, w, _ = select.select([master], [master] if want_write else [], [], 0.05)
    if r:
        try:
            back = os.read(master, 4096)
        except OSError:
            back = b""
        now = time.monotonic()
        for byte in back:
            log.write("%.6f %d\n" % (now, byte))
    if w:
        try:
            sent += os.write(master, data[sent:sent + 65536])
        except (BlockingIOError, InterruptedError):
            pass
        if sent == len(data):
            with open(a.times, "w") as t:
                t.write("%.6f %.6f\n" % (started, time.monotonic()))
