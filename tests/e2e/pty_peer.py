#!/usr/bin/env python3
"""The far end of a serial line for end-to-end tests: a pseudo-terminal pair
whose slave end Corvane opens as its COM port. Writes the slave's path to
--name-file, logs every byte Corvane sends to --log, and sends the bytes of
any file dropped into --inbox (one at a time, then deleted). Stops after
--seconds or when killed."""
import argparse, os, pty, select, time, tty

ap = argparse.ArgumentParser()
ap.add_argument("--name-file", required=True)
ap.add_argument("--log", required=True)
ap.add_argument("--inbox", required=True)
ap.add_argument("--seconds", type=float, default=120)
a = ap.parse_args()

master, slave = pty.openpty()
tty.setraw(slave)
path = os.ttyname(slave)
os.makedirs(a.inbox, exist_ok=True)
with open(a.name_file + ".tmp", "w") as f:
    f.write(path)
os.rename(a.name_file + ".tmp", a.name_file)

end = time.time() + a.seconds
with open(a.log, "ab", buffering=0) as log:
    while time.time() < end:
        r, _, _ = select.select([master], [], [], 0.05)
        if r:
            try:
                data = os.read(master, 4096)
            except OSError:
                data = b""
            log.write(data)
        for name in sorted(os.listdir(a.inbox)):
            p = os.path.join(a.inbox, name)
            if name.endswith(".tmp"):
                continue
            with open(p, "rb") as f:
                os.write(master, f.read())
            os.unlink(p)
