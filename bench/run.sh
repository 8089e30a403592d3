#!/usr/bin/env bash
# Runs every benchmark and prints the figures.
set -uo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
for s in "$here"/*.sh; do
  case "$(basename "$s")" in run.sh) continue ;; esac
  echo "== $(basename "$s")"
  bash "$s" "$build"
done
