#!/usr/bin/env python3
"""The real program against hostile telnet servers on loopback, in tmux:

  rss    a server that floods negotiation requests and never reads: the
         program's resident memory at the start and after SECONDS.
  altx   a server that floods 100 MB of ANSI colour and cursor sequences:
         the time from Alt-X being typed to the program's exit.

  term   the same flood: the time from SIGTERM to the program's exit.

altx-pty and term-pty run the program on a pseudo-terminal of this script's
own, whose output is read as fast as it comes, instead of in tmux (whose
own handling of the flood of output delays the key it is asked to type).

Usage: hostile_far_end.py CORVANE_BINARY {rss,altx,term,altx-pty,term-pty} [SECONDS]"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time


# The start-up banner holds the program for about five seconds; the
# measurements begin after it, well into the flood.
STARTED = 7.0


progress = [0]


def serve(kind, ready, stop):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    ready.append(listener.getsockname()[1])
    conn, _ = listener.accept()
    conn.settimeout(0.2)
    if kind == "rss":
        # DO/WILL options refused, the window size off and on, the terminal
        # type asked for: each draws an answer. Nothing is ever read.
        one = (b"\xff\xfd\x63\xff\xfb\x62\xff\xfe\x1f\xff\xfd\x1f"
               b"\xff\xfa\x18\x01\xff\xf0")
        burst = one * 2000
    else:
        piece = b"\x1b[1;33;44mSector 42\x1b[0m \x1b[5;10H warps to 1, 2, 3\r\n"
        burst = piece * 2000
    sent = 0
    # The flood goes on until the measurement ends (the figure printed
    # says how much had gone by the time the key was typed).
    limit = None
    if kind.startswith("quiet"):
        limit = 0
    while not stop.is_set() and (limit is None or sent < limit):
        try:
            sent += conn.send(burst)
            progress[0] = sent
        except socket.timeout:
            continue
        except OSError:
            break
        if kind != "rss":
            # The program's own answers and keys are read and dropped.
            conn.setblocking(False)
            try:
                while conn.recv(65536):
                    pass
            except OSError:
                pass
            conn.settimeout(0.2)
    stop.wait(5)
    conn.close()
    listener.close()


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def on_own_pty(binary, kind, work, port):
    import pty
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(os.path.join(work, "run"))
        os.environ["TERM"] = "xterm-256color"
        os.execv(binary, [binary, "telnet", f"127.0.0.1:{port}"])
    done = threading.Event()

    def drain():
        while not done.is_set():
            try:
                if not os.read(master, 65536):
                    break
            except OSError:
                break
    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    import fcntl, struct, termios
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    time.sleep(STARTED)
    flooded = progress[0]
    typed = time.monotonic()
    if kind.startswith("term"):
        os.kill(pid, 15)
    else:
        os.write(master, b"\x1bx")
    os.waitpid(pid, 0)
    took = 1000 * (time.monotonic() - typed)
    done.set()
    what = "SIGTERM" if kind.startswith("term") else "Alt-X"
    print(f"ANSI flood (own pty, {flooded >> 20} MB sent so far): {what} to exit {took:.0f} ms")
    return 0


def main():
    binary = os.path.abspath(sys.argv[1])
    kind = sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30
    work = tempfile.mkdtemp()
    os.makedirs(os.path.join(work, "run"))
    with open(os.path.join(work, "run", "VERADA.LST"), "w") as f:
        f.write("INIT\nDIAL;ATDT\nBoard;555\n")
    env = dict(os.environ, TMUX_TMPDIR=work)
    ready, stop = [], threading.Event()
    server = threading.Thread(target=serve, args=(kind, ready, stop), daemon=True)
    server.start()
    while not ready:
        time.sleep(0.01)
    if kind.endswith("-pty"):
        try:
            return on_own_pty(binary, kind, work, ready[0])
        finally:
            stop.set()
            shutil.rmtree(work, ignore_errors=True)
    session = "hostile-%d" % os.getpid()
    exit_file = os.path.join(work, "exit")
    command = (f"cd {work}/run && TERM=xterm-256color {binary} telnet 127.0.0.1:{ready[0]}; "
               f"echo $? > {exit_file}; sleep 30")
    subprocess.run(["tmux", "new-session", "-d", "-s", session, "-x", "80", "-y", "25", command],
                   env=env, check=True)
    try:
        pane = subprocess.run(["tmux", "list-panes", "-t", session, "-F", "#{pane_pid}"],
                              env=env, capture_output=True, text=True).stdout.strip()
        pid = None
        for _ in range(100):
            out = subprocess.run(["pgrep", "-P", pane, "-x", "corvane"], capture_output=True,
                                 text=True).stdout.split()
            if out:
                pid = int(out[0])
                break
            time.sleep(0.05)
        if pid is None:
            print("the program did not start")
            return 1
        time.sleep(STARTED)
        if kind == "rss":
            start = rss_kb(pid)
            time.sleep(seconds)
            end = rss_kb(pid)
            print(f"negotiation flood: RSS {start} kB at the start, {end} kB after {seconds:.0f} s "
                  f"(growth {end - start} kB)")
        else:
            flooded = progress[0]
            typed = time.monotonic()
            if kind == "term":
                os.kill(pid, 15)
            else:
                subprocess.run(["tmux", "send-keys", "-t", session, "M-x"], env=env, check=True)
            while not os.path.exists(exit_file) or os.path.getsize(exit_file) == 0:
                if time.monotonic() - typed > 30:
                    print("Alt-X: the program did not end within 30 s")
                    return 1
                time.sleep(0.002)
            what = "SIGTERM" if kind == "term" else "Alt-X"
            print(f"ANSI flood (tmux, {flooded >> 20} MB sent so far): {what} to exit {1000 * (time.monotonic() - typed):.0f} ms")
        return 0
    finally:
        stop.set()
        subprocess.run(["tmux", "kill-server"], env=env, capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
