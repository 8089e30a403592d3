#!/usr/bin/env python3
"""The far end of a serial line for end-to-end tests: a pseudo-terminal pair
whose slave end Corvane opens as its COM port. Writes the slave's path to
--name-file, logs every byte Corvane sends to --log, and sends the bytes of
any file dropped into --inbox (one at a time, then deleted). Stops after
--seconds or when killed.

With --modem it also plays a Hayes modem: commands end with CR; ATZ is
answered OK, each ATDT with the next of the comma-separated --answers (an
empty answer is silence), each after --delay seconds."""
import argparse, os, pty, select, time, tty

ap = argparse.ArgumentParser()
ap.add_argument("--name-file", required=True)
ap.add_argument("--log", required=True)
ap.add_argument("--inbox", required=True)
ap.add_argument("--seconds", type=float, default=120)
ap.add_argument("--modem", action="store_true")
ap.add_argument("--answers", default="")
ap.add_argument("--delay", type=float, default=0.2)
a = ap.parse_args()

answers = a.answers.split(",") if a.answers else []
master, slave = pty.openpty()
tty.setraw(slave)
path = os.ttyname(slave)
os.makedirs(a.inbox, exist_ok=True)
with open(a.name_file + ".tmp", "w") as f:
    f.write(path)
os.rename(a.name_file + ".tmp", a.name_file)


def say(result):
    time.sleep(a.delay)  # a modem takes a moment to hear the line
    os.write(master, b"\r\n" + result.encode() + b"\r\n")


def hear(command):
    if command == "ATZ":
        say("OK")
    elif command.startswith("ATDT") and answers:
        answer = answers.pop(0)
        if answer:
            say(answer)


end = time.time() + a.seconds
command = b""
with open(a.log, "ab", buffering=0) as log:
    while time.time() < end:
        r, _, _ = select.select([master], [], [], 0.05)
        if r:
            try:
                data = os.read(master, 4096)
            except OSError:
                data = b""
            log.write(data)
            for byte in data if a.modem else b"":
                if byte == 13:
                    hear(command.decode(errors="replace"))
                    command = b""
                else:
                    command += bytes([byte])
        for name in sorted(os.listdir(a.inbox)):
            p = os.path.join(a.inbox, name)
            if name.endswith(".tmp"):
                continue
            with open(p, "rb") as f:
                os.write(master, f.read())
            os.unlink(p)
