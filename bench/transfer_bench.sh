#!/usr/bin/env bash
# Times file transfers over a pseudo-terminal: Corvane against lrzsz, and
# lrzsz against lrzsz on the same kind of pty in the same run, for 1K
# XMODEM and YMODEM batch in both directions. Prints each time and the
# ratio Corvane / lrzsz (below 1: Corvane is faster).
#
#   bash bench/transfer_bench.sh BUILD_DIR [SIZE_MB] [ROUNDS]
#
# Needs the transfer_driver program of BUILD_DIR (built with the bench
# targets) and lrzsz (sx, rx, sb, rb).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: bash bench/transfer_bench.sh BUILD_DIR [SIZE_MB] [ROUNDS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mb=${2:-8}
rounds=${3:-3}
driver="$build/bench/transfer_driver"
if [ ! -x "$driver" ]; then
  echo "no $driver: build it with 'cmake --build $build --target transfer_driver'" >&2
  exit 2
fi
for tool in sx rx sb rb; do
  command -v "$tool" >/dev/null || { echo "missing $tool (Debian package lrzsz)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
src="$work/src/BENCH.BIN"
head -c $((mb * 1024 * 1024)) /dev/urandom > "$src"
size=$(stat -c %s "$src")

# Runs the driver in a fresh directory; prints its seconds. The received
# file must hold the original (XMODEM may add Ctrl-Z padding after it).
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
  echo "$out" | sed -n 's/.*seconds \([0-9.]*\).*/\1/p'
}

best() {  # the least of the figures given
  printf '%s\n' "$@" | { grep -v nan || true; } | sort -g | head -1
}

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
  printf '%-24s corvane %7.3fs  lrzsz %7.3fs  ratio %.2f   (runs: corvane %s; lrzsz %s)\n' \
    "$label" "$bc" "$bl" "$(echo "$bc / $bl" | bc -l)" "${c[*]}" "${l[*]}"
}

echo "transfer bench: $mb MiB file, best of $rounds runs each, $(date -u +%Y-%m-%dT%H:%MZ)"

xs=(); xr=(); xl=(); bs=(); br=(); bl=()
for ((i = 0; i < rounds; i++)); do
  xs+=("$(timed corvane send1k "$src" -- rx -q -c BENCH.BIN)")
  xr+=("$(timed corvane recv1k BENCH.BIN -- sx -q -k "$src")")
  xl+=("$(timed pair -- sx -q -k "$src" -- rx -q -c BENCH.BIN)")
  bs+=("$(timed corvane bsend "$work/src/*.BIN" -- rb -q)")
  br+=("$(timed corvane brecv . -- sb -q "$src")")
  bl+=("$(timed pair -- sb -q "$src" -- rb -q)")
done

report "1K XMODEM send" "${xs[@]}" -- "${xl[@]}"
report "1K XMODEM receive" "${xr[@]}" -- "${xl[@]}"
report "YMODEM batch send" "${bs[@]}" -- "${bl[@]}"
report "YMODEM batch receive" "${br[@]}" -- "${bl[@]}"
