#!/usr/bin/env python3
"""Writes the one benchmark report (markdown) from the outputs bench/run.sh
gathered, one file per benchmark in RAW_DIR:

    bench_report.py RAW_DIR REPORT.md

ansi_receive.txt (ansi_receive_bench), terminal.txt (terminal_bench.py),
transfer.txt (transfer_bench.sh), macro_reaction.txt, hostile.txt,
scrollback_memory.txt and info.txt (when, where, which corpus) are read for the tables; every file
is copied whole into the appendix. A figure a benchmark did not print
shows as "n/a", so a failed benchmark never hides the others."""
import os, re, sys

raw, out_path = sys.argv[1], sys.argv[2]


def text(name):
    try:
        with open(os.path.join(raw, name), errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def num(pattern, source, group=1, cast=float):
    m = re.search(pattern, source, re.M)
    return cast(m.group(group)) if m else None


def fmt(v, spec=".2f", unit=""):
    return "n/a" if v is None else format(v, spec) + unit


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def mb(kb):
    return None if kb is None else kb / 1024


info = text("info.txt")
ansi = text("ansi_receive.txt")
term = text("terminal.txt")
xfer = text("transfer.txt")
macro = text("macro_reaction.txt")
hostile = text("hostile.txt")
scrollback = text("scrollback_memory.txt")

rows = []  # (area, figure, corvane, against, ratio, goal)

# Receive in process.
m = re.search(r"receive path / libvterm: ([\d.]+) \(([\d.]+) MB/s against ([\d.]+) MB/s\)", ansi)
rows.append(("Receive, in process", "game text through the receive path, MB/s",
             m and m.group(2) or "n/a", "libvterm " + (m and m.group(3) or "n/a"),
             m and m.group(1) + "×" or "n/a", "≥ 3× libvterm"))

# End to end.
def stream(key, prog):
    return num(r"^%s %s ([\d.]+)" % (key, prog), term)

mbps = {p: stream("stream_mbps", p) for p in ("corvane", "picocom", "minicom")}
cpu = {p: stream("stream_cpu_s_per_mb", p) for p in ("corvane", "picocom", "minicom")}
rss = {p: stream("stream_peak_rss_kb", p) for p in ("corvane", "picocom", "minicom")}
stream_mb = num(r"^stream_bytes (\d+)", term)
stream_mb = stream_mb / 1e6 if stream_mb else None
for other in ("picocom", "minicom"):
    rows.append(("End to end, %s MB stream in tmux" % fmt(stream_mb, ".0f"), "bytes per second, MB/s",
                 fmt(mbps["corvane"]), "%s %s" % (other, fmt(mbps[other])),
                 fmt(ratio(mbps["corvane"], mbps[other]), ".2f", "×"),
                 "≥ 18 MB/s (2× before)" if other == "picocom" else ""))
for other in ("picocom", "minicom"):
    rows.append(("End to end", "CPU seconds per MB",
                 fmt(cpu["corvane"], ".4f"), "%s %s" % (other, fmt(cpu[other], ".4f")),
                 fmt(ratio(cpu["corvane"], cpu[other]), ".2f", "×"),
                 "≤ 0.6× picocom" if other == "picocom" else ""))
keys = {}
for p in ("corvane", "picocom", "minicom"):
    m = re.search(r"^stream_key_ms %s median ([\d.]+) max ([\d.]+) of (\d+)" % p, term, re.M)
    keys[p] = m and "%s / %s" % (m.group(1), m.group(2)) or "n/a"
rows.append(("End to end", "a key typed during the stream reaching the line, ms (median / max)", keys["corvane"],
             "picocom %s, minicom %s" % (keys["picocom"], keys["minicom"]), "", ""))

# Idle.
rows.append(("Idle", "CPU, % of one core", fmt(num(r"^idle_cpu_pct ([\d.]+)", term), ".3f"), "", "",
             "< 1%"))
rows.append(("Idle", "wakeups per second", fmt(num(r"^idle_wakeups_per_s ([\d.]+)", term), ".1f"), "", "",
             ""))

# Memory.
rows.append(("Peak RSS", "idle, MB", fmt(mb(num(r"^idle_peak_rss_kb (\d+)", term)), ".1f"), "", "", "≤ 16 MB"))
rows.append(("Peak RSS", "%s MB stream, MB" % fmt(stream_mb, ".0f"), fmt(mb(rss["corvane"]), ".1f"),
             "picocom %s, minicom %s" % (fmt(mb(rss["picocom"]), ".1f"), fmt(mb(rss["minicom"]), ".1f")), "",
             "≤ 16 MB"))
for engine, kb in re.findall(r"^peak RSS (\S+) (\d+) kB", xfer, re.M):
    rows.append(("Peak RSS", "transfer %s (engine in the bench driver), MB" % engine, fmt(int(kb) / 1024, ".1f"),
                 "", "", "≤ 16 MB"))

m = re.search(r"resident (\d+) kB at start, (\d+) kB with ([\d,]+) lines received.*?peak (\d+) kB", scrollback)
rows.append(("Peak RSS", "scrollback full (%s lines received, view searched), MB" % (m and m[3] or "n/a"),
             m and "%.1f" % (int(m[4]) / 1024) or "n/a", "", "", "≤ 16 MB"))

# Transfers: both sides on loopback TCP through telnetd; medians with
# their spread, failed and stalled runs shown.
size_mib = num(r"transfer bench: (\d+) MiB", xfer)
size = size_mib * 1024 * 1024 if size_mib else None
pty_s = num(r"bare pty carries the file in ([\d.]+)s", xfer)
pty_mbps = num(r"bare pty carries the file in [\d.]+s, median of \d+ \(([\d.]+) MB/s\)", xfer)
rows.append(("Transfers, %s MiB" % fmt(size_mib, ".0f"), "the bare pty, s (MB/s)",
             "%s (%s)" % (fmt(pty_s, ".3f"), fmt(pty_mbps, ".1f")), "", "", ""))
side = r"median\s+(?P<{0}>[\d.]+)s \(min (?P<{0}min>[\d.]+), max (?P<{0}max>[\d.]+); (?P<{0}n>\d+) runs, " \
       r"(?P<{0}f>\d+) failed, (?P<{0}st>\d+) stalled\)"
line = re.compile(r"^(?P<label>\S.*?)\s+corvane " + side.format("c") + r"\s+\|\s+lrzsz " + side.format("l") +
                  r"\s+\|\s+ratio (?P<r>[\d.]+)", re.M)


def spread(m, k):
    return "%s (%s–%s; %s of %s failed, %s stalled)" % (m[k], m[k + "min"], m[k + "max"], m[k + "f"], m[k + "n"],
                                                        m[k + "st"])


for m in line.finditer(xfer):
    rate = size / float(m["c"]) / 1e6 if size else None
    rows.append(("Transfers (telnetd, both sides)", m["label"] + ", median s (min–max)", spread(m, "c"),
                 "lrzsz–lrzsz " + spread(m, "l"),
                 "%s×; %s MB/s = %s of the pty" % (m["r"], fmt(rate, ".1f"), fmt(ratio(rate, pty_mbps), ".1%")),
                 ""))
for label, who in re.findall(r"^(\S.*?)\s+.*?(corvane|lrzsz) all \d+ failed", xfer, re.M):
    rows.append(("Transfers (telnetd, both sides)", label, "%s: every run failed" % who, "", "", ""))
for m in re.finditer(r"^goal (.+?)\s+([\d.]+)s / ([\d.]+)s = ([\d.]+)", xfer, re.M):
    rows.append(("Transfers", "%s against the faster of its receive and lrzsz–lrzsz" % m[1], m[2] + " s",
                 m[3] + " s", m[4] + "×", "≤ 1.5×"))
for m in re.finditer(r"^ZMODEM (send|receive)\s+([\d.]+) MB/s, (\d+)% of the bare pty rate", xfer, re.M):
    rows.append(("Transfers", "ZMODEM %s as a share of the bare pty's rate" % m[1], m[3] + " %", "", "",
                 "≥ 60 %"))

# Macros and keys under a flood.
m = re.search(r"^\s*(\d+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*$", macro, re.M)
rows.append(("Macro", "trade macro reaction, prompt to answer, µs (p50 / p90 / p99 / max)",
             m and "%s / %s / %s / %s" % (m[2], m[3], m[4], m[5]) or "n/a", "", "", ""))
for hl in hostile.splitlines():
    hm = re.match(r"ANSI flood \((.+?)\): (.+?) to exit (\d+) ms", hl)
    if hm:
        rows.append(("Hostile far end", "%s during an ANSI flood (%s), ms to exit" % (hm[2], hm[1]), hm[3], "", "",
                     ""))
    hm = re.match(r"negotiation flood: RSS (\d+) kB at the start, (\d+) kB after (\d+) s", hl)
    if hm:
        rows.append(("Hostile far end", "RSS under a telnet negotiation flood of %s s, MB (start → end)" % hm[3],
                     "%.1f → %.1f" % (int(hm[1]) / 1024, int(hm[2]) / 1024), "", "", "≤ 16 MB"))


def cell(v):
    return str(v).replace("|", "\\|")


with open(out_path, "w") as f:
    f.write("# Corvane benchmark report\n\n")
    f.write(info.strip() + "\n\n")
    f.write("| Area | Figure | Corvane | Against | Ratio | Goal |\n|---|---|---|---|---|---|\n")
    for r in rows:
        f.write("| " + " | ".join(cell(c) for c in r) + " |\n")
    f.write("\nRatios are Corvane's figure over the other's (times: below 1 is faster; rates: above 1 is "
            "faster). Transfers: Corvane and the lrzsz-against-lrzsz baseline both run over loopback TCP "
            "through inetutils telnetd (the baseline's sender, which needs a terminal, on a pty joined to "
            "the connection by a relay); medians with min–max, failed and stalled runs counted (a stall: "
            "at least twice the median); nothing is subtracted on either side.\n")
    f.write("\n## Every benchmark's own output\n")
    for name in sorted(os.listdir(raw)):
        if name == "info.txt":
            continue
        f.write("\n### %s\n\n```\n%s\n```\n" % (name, text(name).rstrip()))
print(out_path)
