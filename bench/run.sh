#!/usr/bin/env bash
# Runs every benchmark and writes one report, BUILD/bench-report.md, with
# each figure and ratio; the outputs it is made from stay in
# BUILD/bench-raw/. About 10 minutes on a quiet 2-core machine.
#
#   bash bench/run.sh [BUILD] [TRANSFER_MB] [ROUNDS]
#
# The game text streamed through the receive benches is the recorded game
# samples: the folder CORVANE_GAME_SAMPLES names, else ../shared/game
# beside the checkout, else the transcripts the macro tests replay.
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
transfer_mb=${2:-8}
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
raw="$build/bench-raw"
report="$build/bench-report.md"
rm -rf "$raw"
mkdir -p "$raw"

has_samples() { compgen -G "$1/*.ans" >/dev/null; }
if [ -z "${CORVANE_GAME_SAMPLES:-}" ] || ! has_samples "$CORVANE_GAME_SAMPLES"; then
  CORVANE_GAME_SAMPLES="$src/tests/macros/transcripts"
  has_samples "$src/../shared/game" && CORVANE_GAME_SAMPLES=$(cd "$src/../shared/game" && pwd)
fi
export CORVANE_GAME_SAMPLES

{
  echo "Made by \`make bench\` (bash bench/run.sh $*) at $(date -u +%Y-%m-%dT%H:%MZ)"
  echo "on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start;"
  echo "commit $(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo unknown);"
  echo "game text from $CORVANE_GAME_SAMPLES ($(ls "$CORVANE_GAME_SAMPLES"/*.ans | wc -l) samples)."
  if [ "$CORVANE_GAME_SAMPLES" = "$src/tests/macros/transcripts" ]; then
    echo "NOTE: the recorded game samples (../shared/game beside the repository, or CORVANE_GAME_SAMPLES)"
    echo "were not found: the receive benches used the macro tests' transcripts instead, a smaller and"
    echo "different mix of game text; their figures do not compare with a report made from the samples."
  fi
} > "$raw/info.txt"
grep -q '^NOTE' "$raw/info.txt" && sed -n '/^NOTE/,$p' "$raw/info.txt" >&2

# A step that hangs ends after this many seconds, and the report says so.
step_limit=${BENCH_STEP_LIMIT:-900}
step() {  # name command...: runs it, its output to raw/name.txt and the terminal
  local name=$1; shift
  echo "== $name" >&2
  timeout "$step_limit" "$@" 2>&1 | tee "$raw/$name.txt" >&2
  if [ "${PIPESTATUS[0]}" = 124 ]; then
    echo "STEP DID NOT FINISH: $name was stopped after $step_limit s" | tee -a "$raw/$name.txt" "$raw/info.txt" >&2
  fi
}

step ansi_receive "$build/bench/ansi_receive_bench" --benchmark_repetitions=5 --benchmark_min_time=0.3 --benchmark_color=false
step main_loop "$build/bench/main_loop_bench" --benchmark_min_time=0.3 --benchmark_color=false
step macro_reaction "$build/bench/macro_reaction_bench"
step macro_haggle "$build/bench/macro_haggle_bench"
# Any other benchmark program added later is run too, into the appendix.
for b in "$build"/bench/*_bench; do
  name=$(basename "$b" _bench)
  [ -x "$b" ] && [ ! -e "$raw/$name.txt" ] && step "$name" "$b" --benchmark_min_time=0.3 --benchmark_color=false
done
step terminal python3 "$here/terminal_bench.py" "$build" --mb 20 --rounds "$rounds" --samples "$CORVANE_GAME_SAMPLES"
step transfer bash "$here/transfer_bench.sh" "$build" "$transfer_mb" "$rounds"
step hostile bash "$here/hostile_far_end.sh" "$build"
step scrollback_memory bash "$here/scrollback_memory.sh" "$build"
# Any other bench script added later, into the appendix.
for s in "$here"/*.sh; do
  name=$(basename "$s" .sh)
  case $name in run | transfer_bench | hostile_far_end) continue ;; esac
  [ -e "$raw/$name.txt" ] || step "$name" bash "$s" "$build"
done

echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end." >> "$raw/info.txt"
python3 "$here/bench_report.py" "$raw" "$report"
