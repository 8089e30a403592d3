#!/usr/bin/env bash
# Times file transfers over a pseudo-terminal: Corvane against lrzsz, and
# lrzsz against lrzsz on the same kind of pty in the same run, for 1K
# XMODEM, YMODEM batch and ZMODEM in both directions. Prints each time and the
# ratio Corvane / lrzsz (below 1: Corvane is faster), the time the bare pty
# takes to carry the file, and the peak memory of Corvane's side per engine.
#
#   bash bench/transfer_bench.sh BUILD_DIR [SIZE_MB] [ROUNDS] [PROTOCOLS]
#
# PROTOCOLS picks among "xmodem ymodem zmodem" (all by default).
#
# lrzsz against lrzsz talks through a relay that holds the receiver's
# answers back by 1 ms (see answer_delay_relay.h): on a bare pty the pair
# races its own input purges and never finishes. Both senders send 1K
# blocks (sx -k, sb -k), as Corvane does.
#
# lrzsz's receivers wait on timers of their own (a second after each EOT
# before they believe it, a second before rb asks for a file); the driver
# sums those pauses, and each Corvane row also shows its time without
# them. A send's goal compares that time with the faster of Corvane's own
# receive of the same protocol and lrzsz against lrzsz:
#   goal ratio = send (less peer waits) / min(receive (less peer waits), lrzsz)
#
# Needs the transfer_driver program of BUILD_DIR (built with the bench
# targets) and lrzsz (sx, rx, sb, rb, sz, rz).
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
src="$work/src/BENCH.BIN"
head -c $((mb * 1024 * 1024)) /dev/urandom > "$src"
size=$(stat -c %s "$src")

# Runs the driver in a fresh directory; prints "seconds:net", net being the
# seconds less the peer's own waits (a pair of lrzsz programs: the seconds
# alone). The received file must hold the original (XMODEM may add Ctrl-Z
# padding after it). Corvane's peak memory goes to $work/rss by engine.
timed() {
  local dir="$work/run.$RANDOM$RANDOM"
  mkdir -p "$dir"
  local out
  if ! out=$(cd "$dir" && "$driver" "$@" 2>/dev/null); then
    echo "FAILED: $* -> $out" >&2
    echo "nan"
    return
  fi
  local got
  got=$(find "$dir" -maxdepth 1 -type f -iname 'bench.bin' | head -1)
  if [ -z "$got" ] || ! cmp -s -n "$size" "$got" "$src" || [ "$(stat -c %s "$got")" -lt "$size" ]; then
    echo "WRONG FILE: $*" >&2
    echo "nan"
    return
  fi
  rm -rf "$dir"
  local rss s w
  rss=$(echo "$out" | sed -n 's/.*peak-rss-kb \([0-9]*\).*/\1/p')
  [ -n "$rss" ] && echo "$2 $rss" >> "$work/rss"
  s=$(echo "$out" | sed -n 's/.*seconds \([0-9.]*\).*/\1/p')
  w=$(echo "$out" | sed -n 's/.*peer-waits \([0-9.]*\).*/\1/p')
  echo "$s:$(echo "$s - ${w:-0}" | bc -l)"
}

best() {  # the least of the figures given, by their net seconds
  printf '%s\n' "$@" | { grep -v nan || true; } | sort -t: -k2,2g | head -1
}
seconds() { printf '%.3f' "${1%%:*}"; }
net() { printf '%.3f' "${1##*:}"; }

declare -A best_net  # label -> Corvane's best net seconds; "lrzsz label" -> the pair's
report() {  # label corvane-times... -- lrzsz-times...
  local label=$1; shift
  local c=() l=() side=c
  for x in "$@"; do
    if [ "$x" = "--" ]; then side=l; continue; fi
    if [ $side = c ]; then c+=("$x"); else l+=("$x"); fi
  done
  local bc bl
  bc=$(best "${c[@]}")
  bl=$(best "${l[@]}")
  if [ -z "$bc" ] || [ -z "$bl" ]; then
    printf '%-24s corvane %-8s lrzsz %-8s ratio n/a\n' "$label" "${bc:-fail}" "${bl:-fail}"
    return
  fi
  best_net[$label]=$(net "$bc")
  best_net["lrzsz $label"]=$(net "$bl")
  printf '%-24s corvane %7.3fs  less peer waits %7.3fs  lrzsz %7.3fs  ratio %.2f   (runs: corvane %s; lrzsz %s)\n' \
    "$label" "$(seconds "$bc")" "$(net "$bc")" "$(net "$bl")" "$(echo "$(net "$bc") / $(net "$bl")" | bc -l)" \
    "${c[*]}" "${l[*]}"
}

goal() {  # protocol: its send against the faster of its receive and lrzsz
  local s=${best_net["$1 send"]:-} r=${best_net["$1 receive"]:-} l=${best_net["lrzsz $1 send"]:-}
  if [ -z "$s" ] || [ -z "$r" ] || [ -z "$l" ]; then
    printf 'goal %-19s n/a\n' "$1 send"
    return
  fi
  local base
  base=$(printf '%s\n%s\n' "$r" "$l" | sort -g | head -1)
  printf 'goal %-19s %.3fs / %.3fs = %.2f (at most 1.5)\n' "$1 send" "$s" "$base" "$(echo "$s / $base" | bc -l)"
}

echo "transfer bench: $mb MiB file, best of $rounds runs each, $(date -u +%Y-%m-%dT%H:%MZ)"

pty=()
for ((i = 0; i < rounds; i++)); do
  pty+=("$("$driver" pty "$src" | sed -n 's/.*seconds \([0-9.]*\).*/\1/p')")
done
bp=$(printf '%s\n' "${pty[@]}" | sort -g | head -1)
printf 'bare pty carries the file in %.3fs (%.1f MB/s)\n' "$bp" "$(echo "$size / $bp / 1000000" | bc -l)"

xs=(); xr=(); xl=(); bs=(); br=(); bl=(); zs=(); zr=(); zl=()
for ((i = 0; i < rounds; i++)); do
  if wanted xmodem; then
    xs+=("$(timed corvane send1k "$src" -- rx -q -c BENCH.BIN)")
    xr+=("$(timed corvane recv1k BENCH.BIN -- sx -q -k "$src")")
    xl+=("$(timed pair -- sx -q -k "$src" -- rx -q -c BENCH.BIN)")
  fi
  if wanted ymodem; then
    bs+=("$(timed corvane bsend "$work/src/*.BIN" -- rb -q)")
    br+=("$(timed corvane brecv . -- sb -k -q "$src")")
    bl+=("$(timed pair -- sb -k -q "$src" -- rb -q)")
  fi
  if wanted zmodem; then
    zs+=("$(timed corvane zsend "$src" -- rz -q)")
    zr+=("$(timed corvane zrecv . -- sz -q "$src")")
    zl+=("$(timed pair -- sz -q "$src" -- rz -q)")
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

# The most memory Corvane's side held in any run of each engine.
if [ -s "$work/rss" ]; then
  sort -k1,1 -k2,2n "$work/rss" | awk '{ peak[$1] = $2 } END { for (e in peak) printf "peak RSS %s %d kB\n", e, peak[e] }' | sort
fi
