#!/usr/bin/env python3
"""The real program in tmux on a pseudo-terminal, beside picocom and
minicom on the same line: idle CPU and wakeups, and a stream of colour game
text (bytes per second, CPU per MB, peak memory, the delay of a typed key
during the flood). Runs are interleaved, program by program, so that all
see the same load.

    terminal_bench.py BUILD [--mb 20] [--rounds 3] [--programs corvane,picocom,minicom]
                            [--idle-seconds 10] [--samples DIR]

Prints one line per figure, "name value", for bench/run.sh to gather."""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
src = os.path.dirname(here)
MARK = b"END-OF-STREAM-MARK"

ap = argparse.ArgumentParser()
ap.add_argument("build")
ap.add_argument("--mb", type=float, default=20)
ap.add_argument("--rounds", type=int, default=3)
ap.add_argument("--programs", default="corvane,picocom,minicom")
ap.add_argument("--idle-seconds", type=float, default=10)
ap.add_argument("--samples", default=None,
                help="folder of game samples (*.ans); by default CORVANE_GAME_SAMPLES, else "
                     "../shared/game beside the checkout, else the macro tests' transcripts")
a = ap.parse_args()
if a.samples is None:
    has = lambda d: d and os.path.isdir(d) and any(n.endswith(".ans") for n in os.listdir(d))
    a.samples = next(d for d in (os.environ.get("CORVANE_GAME_SAMPLES"), os.path.join(src, "..", "shared", "game"),
                                 os.path.join(src, "tests", "macros", "transcripts")) if has(d))
corvane = os.path.join(os.path.abspath(a.build), "corvane")
work = tempfile.mkdtemp(prefix="corvane-tbench-")
os.environ["TMUX_TMPDIR"] = work


def corpus(path):
    """The game samples, in name order, repeated to at least --mb (whole
    samples, so no sequence is left open), then the mark."""
    names = sorted(n for n in os.listdir(a.samples) if n.endswith(".ans"))
    once = b"".join(open(os.path.join(a.samples, n), "rb").read() for n in names)
    if not once:
        sys.exit("no game samples in " + a.samples)
    want = int(a.mb * 1e6)
    data = once * (want // len(once) + 1)
    with open(path, "wb") as f:
        f.write(data)
        f.write(b"\x1b[0m\r\n" + MARK + b"\r\n")
    return len(data)


def tmux(*args, check=True):
    return subprocess.run(["tmux", *args], capture_output=True, text=True, check=check).stdout


def screen_text(session):
    return tmux("capture-pane", "-p", "-t", session, check=False)


def cpu_ns(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])


def status(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def wait_for(pred, seconds, step=0.05):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(step)
    return False


class Session:
    """A program in tmux on the slave end of a fresh feeder's pty."""

    def __init__(self, program, corpus_path, name):
        self.dir = os.path.join(work, name)
        os.makedirs(self.dir)
        self.go = os.path.join(self.dir, "go")
        self.log = os.path.join(self.dir, "back")
        self.times = os.path.join(self.dir, "times")
        pts_file = os.path.join(self.dir, "pts")
        self.feeder = subprocess.Popen(
            [sys.executable, os.path.join(here, "stream_feeder.py"), "--name-file", pts_file,
             "--corpus", corpus_path, "--go", self.go, "--log", self.log, "--times", self.times,
             "--seconds", "300"])
        wait_for(lambda: os.path.exists(pts_file), 10)
        pts = open(pts_file).read()
        shutil.copy(os.path.join(src, "VERADA.LST"), self.dir)
        env = "HOME=%s TERM=xterm-256color" % self.dir
        if program == "corvane":
            cmd = "exec env %s CORVANE_COM1=%s %s port 1 speed 9600" % (env, pts, corvane)
            ready = lambda: "F1-Help" in screen_text(name)
        elif program == "picocom":
            cmd = "exec env %s picocom -q -b 115200 --noreset --nolock %s" % (env, pts)
            ready = lambda: True
        else:
            cmd = "exec env %s minicom -D %s -b 115200 -o -c on" % (env, pts)
            ready = lambda: True
        self.name = name
        tmux("new-session", "-d", "-s", name, "-x", "80", "-y", "25", "cd '%s' && %s" % (self.dir, cmd))
        self.pid = int(tmux("display", "-p", "-t", name, "#{pane_pid}").strip())
        if not wait_for(ready, 20):
            raise RuntimeError(program + " did not come up")
        time.sleep(1.0)

    def close(self):
        tmux("kill-session", "-t", self.name, check=False)
        self.feeder.terminate()
        self.feeder.wait()


def stream(program, corpus_path, size, n):
    s = Session(program, corpus_path, "%s-%d" % (program, n))
    try:
        before = cpu_ns(s.pid)
        open(s.go, "w").close()
        keys = []
        seen = False
        next_key = time.monotonic() + 0.3
        deadline = time.monotonic() + 240
        while time.monotonic() < deadline:
            if MARK.decode() in screen_text(s.name):
                seen = True
                break
            now = time.monotonic()
            if now >= next_key and len(keys) < 8:
                tmux("send-keys", "-t", s.name, "x")
                keys.append(now)
                next_key = now + 0.25
            time.sleep(0.02)
        end = time.monotonic()
        cpu = (cpu_ns(s.pid) - before) / 1e9
        hwm = status(s.pid, "VmHWM")
        start = float(open(s.times).read().split()[0])
        arrivals = [float(l.split()[0]) for l in open(s.log) if l.split()[1] == "120"]
        delays = [(t - k) * 1000 for k, t in zip(keys, arrivals)]
        if not seen:
            raise RuntimeError(program + ": the end of the stream never showed")
        secs = end - start
        return {"mbps": size / 1e6 / secs, "cpu_per_mb": cpu / (size / 1e6), "rss": hwm,
                "key_ms": delays, "keys": len(keys), "keys_arrived": len(arrivals)}
    finally:
        s.close()


def idle(corpus_path):
    s = Session("corvane", corpus_path, "idle")
    try:
        time.sleep(1)
        c0 = cpu_ns(s.pid)
        w0 = status(s.pid, "voluntary_ctxt_switches") + status(s.pid, "nonvoluntary_ctxt_switches")
        time.sleep(a.idle_seconds)
        c1 = cpu_ns(s.pid)
        w1 = status(s.pid, "voluntary_ctxt_switches") + status(s.pid, "nonvoluntary_ctxt_switches")
        return {"cpu_pct": (c1 - c0) / 1e9 / a.idle_seconds * 100,
                "wakeups": (w1 - w0) / a.idle_seconds, "rss": status(s.pid, "VmHWM")}
    finally:
        s.close()


try:
    corpus_path = os.path.join(work, "corpus.ans")
    size = corpus(corpus_path)
    programs = [p for p in a.programs.split(",") if p == "corvane" or shutil.which(p)]
    print("stream_bytes %d" % size)
    r = idle(corpus_path)
    print("idle_cpu_pct %.3f" % r["cpu_pct"])
    print("idle_wakeups_per_s %.1f" % r["wakeups"])
    print("idle_peak_rss_kb %d" % r["rss"])
    results = {p: [] for p in programs}
    for n in range(a.rounds):
        for p in programs:
            try:
                results[p].append(stream(p, corpus_path, size, n))
            except Exception as e:  # one failed run is reported, the rest go on
                print("stream_error %s %s" % (p, e))
    for p, runs in results.items():
        if not runs:
            continue
        med = lambda k: statistics.median(r[k] for r in runs)
        print("stream_mbps %s %.2f runs %s" % (p, med("mbps"), ",".join("%.2f" % r["mbps"] for r in runs)))
        print("stream_cpu_s_per_mb %s %.4f runs %s" % (p, med("cpu_per_mb"),
                                                       ",".join("%.4f" % r["cpu_per_mb"] for r in runs)))
        print("stream_peak_rss_kb %s %d" % (p, max(r["rss"] for r in runs)))
        delays = [d for r in runs for d in r["key_ms"]]
        if delays:
            print("stream_key_ms %s median %.1f max %.1f of %d (%d typed)" % (
                p, statistics.median(delays), max(delays), len(delays), sum(r["keys"] for r in runs)))
finally:
    subprocess.run(["tmux", "kill-server"], capture_output=True)
    shutil.rmtree(work, ignore_errors=True)
