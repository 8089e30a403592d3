#!/usr/bin/env bash
# Times file transfers on one medium for both sides: loopback TCP through
# Debian's telnet server (inetutils telnetd), as a player reaches a board.
# Corvane's engine talks through its own telnet line to lrzsz behind
# telnetd; the lrzsz-against-lrzsz baseline puts its receiver behind
# telnetd the same way, and its sender, which needs a terminal, on a pty
# joined to a telnet connection by transfer_driver (the only pty and relay
# in the way, and only on the baseline's side). For 1K XMODEM, YMODEM batch
# and ZMODEM in both directions it prints, for each side, the median time
# with its spread (min and max), how many runs failed and how many stalled
# (took at least twice the median), and the ratio of the medians Corvane /
# lrzsz (below 1: Corvane is faster). Nothing is subtracted from either
# side: lrzsz's own timers (a second after EOT, a second before rb asks for
# a file) are in both. Also: the time the bare pty takes to carry the file,
# ZMODEM's rate as a share of it, and the peak memory of Corvane's side per
# engine.
#
#   bash bench/transfer_bench.sh BUILD_DIR [SIZE_MB] [ROUNDS] [PROTOCOLS]
#
# PROTOCOLS picks among "xmodem ymodem zmodem" (all by default). Both
# senders send 1K blocks (sx -k, sb -k), as Corvane does. A send's goal
# compares its median with the faster of Corvane's own receive of the same
# protocol and lrzsz against lrzsz:
#   goal ratio = send / min(receive, lrzsz)
#
# Needs the transfer_driver program of BUILD_DIR (built with the bench
# targets), lrzsz (sx, rx, sb, rb, sz, rz) and /usr/sbin/telnetd
# (inetutils-telnetd).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: bash bench/transfer_bench.sh BUILD_DIR [SIZE_MB] [ROUNDS] [PROTOCOLS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mb=${2:-8}
rounds=${3:-3}
protocols=${4:-xmodem ymodem zmodem}
wanted() { [[ " $protocols " == *" $1 "* ]]; }
driver="$build/bench/transfer_driver"
if [ ! -x "$driver" ]; then
  echo "no $driver: build it with 'cmake --build $build --target transfer_driver'" >&2
  exit 2
fi
for tool in sx rx sb rb sz rz; do
  command -v "$tool" >/dev/null || { echo "missing $tool (Debian package lrzsz)" >&2; exit 2; }
done
[ -x /usr/sbin/telnetd ] || { echo "missing /usr/sbin/telnetd (Debian package inetutils-telnetd)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
src="$work/src/BENCH.BIN"
head -c $((mb * 1024 * 1024)) /dev/urandom > "$src"
size=$(stat -c %s "$src")

# Runs the driver in a fresh directory; prints the wall seconds, or
# "fail". The received file must hold the original (XMODEM may add Ctrl-Z
# padding after it). Corvane's peak memory goes to $work/rss by engine.
timed() {
  local dir="$work/run.$RANDOM$RANDOM"
  mkdir -p "$dir"
  local out
  if ! out=$(cd "$dir" && "$driver" "$@" 2>/dev/null); then
    echo "FAILED: $* -> $out" >&2
    echo "fail"
    return
  fi
  local got
  got=$(find "$dir" -maxdepth 1 -type f -iname 'bench.bin' | head -1)
  if [ -z "$got" ] || ! cmp -s -n "$size" "$got" "$src" || [ "$(stat -c %s "$got")" -lt "$size" ]; then
    echo "WRONG FILE: $*" >&2
    echo "fail"
    return
  fi
  rm -rf "$dir"
  local rss
  rss=$(echo "$out" | sed -n 's/.*peak-rss-kb \([0-9]*\).*/\1/p')
  [ -n "$rss" ] && echo "$2 $rss" >> "$work/rss"
  echo "$out" | sed -n 's/.*seconds \([0-9.]*\).*/\1/p'
}

declare -A median  # label -> Corvane's median seconds; "lrzsz label" -> the pair's
# label corvane-times... -- lrzsz-times...: medians, spread, failures,
# stalls and the ratio of the medians.
report() {
  local label=$1; shift
  local line
  line=$(python3 - "$label" "$@" <<'PY'
import statistics, sys
label, rest = sys.argv[1], sys.argv[2:]
split = rest.index("--")
sides = {"corvane": rest[:split], "lrzsz": rest[split + 1:]}
parts, med = [], {}
for name, runs in sides.items():
    ok = [float(x) for x in runs if x not in ("fail", "")]
    failed = len(runs) - len(ok)
    if not ok:
        parts.append("%s all %d failed" % (name, len(runs)))
        continue
    m = statistics.median(ok)
    med[name] = m
    stalls = sum(1 for x in ok if x >= 2 * m and x - m >= 0.5)
    parts.append("%s median %7.3fs (min %.3f, max %.3f; %d runs, %d failed, %d stalled)"
                 % (name, m, min(ok), max(ok), len(runs), failed, stalls))
ratio = "ratio %.2f" % (med["corvane"] / med["lrzsz"]) if len(med) == 2 else "ratio n/a"
print("%-22s %s  |  %s  |  %s" % (label, parts[0], parts[1], ratio))
print("MEDIANS %s %s" % (med.get("corvane", ""), med.get("lrzsz", "")))
PY
)
  echo "$line" | grep -v '^MEDIANS'
  local m
  m=$(echo "$line" | sed -n 's/^MEDIANS //p')
  median[$label]=${m%% *}
  median["lrzsz $label"]=${m##* }
}

goal() {  # protocol: its send against the faster of its receive and lrzsz
  local s=${median["$1 send"]:-} r=${median["$1 receive"]:-} l=${median["lrzsz $1 send"]:-}
  if [ -z "$s" ] || [ -z "$r" ] || [ -z "$l" ]; then
    printf 'goal %-19s n/a\n' "$1 send"
    return
  fi
  local base
  base=$(printf '%s\n%s\n' "$r" "$l" | sort -g | head -1)
  printf 'goal %-19s %.3fs / %.3fs = %.2f (at most 1.5)\n' "$1 send" "$s" "$base" "$(echo "$s / $base" | bc -l)"
}

zshare() {  # direction: ZMODEM's median rate as a share of the bare pty's
  local z=${median["ZMODEM $1"]:-}
  [ -n "$z" ] || { printf 'ZMODEM %-8s share of the pty rate n/a\n' "$1"; return; }
  printf 'ZMODEM %-8s %.1f MB/s, %.0f%% of the bare pty rate (goal at least 60%%)\n' "$1" \
    "$(echo "$size / $z / 1000000" | bc -l)" "$(echo "100 * $bp / $z" | bc -l)"
}

echo "transfer bench: $mb MiB file, $rounds runs each, loopback TCP through telnetd for both sides (lrzsz's sender on a pty with a relay), $(date -u +%Y-%m-%dT%H:%MZ)"

pty=()
for ((i = 0; i < rounds; i++)); do
  pty+=("$("$driver" pty "$src" | sed -n 's/.*seconds \([0-9.]*\).*/\1/p')")
done
bp=$(printf '%s\n' "${pty[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
printf 'bare pty carries the file in %.3fs, median of %d (%.1f MB/s)\n' "$bp" "$rounds" "$(echo "$size / $bp / 1000000" | bc -l)"

xs=(); xr=(); xl=(); bs=(); br=(); bl=(); zs=(); zr=(); zl=()
for ((i = 0; i < rounds; i++)); do
  if wanted xmodem; then
    xs+=("$(timed telnetd send1k "$src" -- rx -q -c BENCH.BIN)")
    xr+=("$(timed telnetd recv1k BENCH.BIN -- sx -q -k "$src")")
    xl+=("$(timed telnetd-pair -- sx -q -k "$src" -- rx -q -c BENCH.BIN)")
  fi
  if wanted ymodem; then
    bs+=("$(timed telnetd bsend "$work/src/*.BIN" -- rb -q)")
    br+=("$(timed telnetd brecv . -- sb -k -q "$src")")
    bl+=("$(timed telnetd-pair -- sb -k -q "$src" -- rb -q)")
  fi
  if wanted zmodem; then
    zs+=("$(timed telnetd zsend "$src" -- rz -q)")
    zr+=("$(timed telnetd zrecv . -- sz -q "$src")")
    zl+=("$(timed telnetd-pair -- sz -q "$src" -- rz -q)")
  fi
done

if wanted xmodem; then
  report "1K XMODEM send" "${xs[@]}" -- "${xl[@]}"
  report "1K XMODEM receive" "${xr[@]}" -- "${xl[@]}"
fi
if wanted ymodem; then
  report "YMODEM batch send" "${bs[@]}" -- "${bl[@]}"
  report "YMODEM batch receive" "${br[@]}" -- "${bl[@]}"
fi
if wanted zmodem; then
  report "ZMODEM send" "${zs[@]}" -- "${zl[@]}"
  report "ZMODEM receive" "${zr[@]}" -- "${zl[@]}"
fi
wanted xmodem && goal "1K XMODEM"
wanted ymodem && goal "YMODEM batch"
if wanted zmodem; then
  zshare send
  zshare receive
fi

# The most memory Corvane's side held in any run of each engine.
if [ -s "$work/rss" ]; then
  sort -k1,1 -k2,2n "$work/rss" | awk '{ peak[$1] = $2 } END { for (e in peak) printf "peak RSS %s %d kB\n", e, peak[e] }' | sort
fi
