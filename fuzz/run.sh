#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while: fuzz/run.sh BUILD
# SECONDS [NAME...]. Each target fuzz_<name> starts from fuzz/seeds/<name>/
# and its own corpus in BUILD/corpus/<name>/ (kept between runs), with the
# dictionary fuzz/<name>.dict when there is one. A crash, a leak or a
# broken invariant leaves its input in BUILD/artifacts/ and fails the run.
set -uo pipefail
build=$1 seconds=$2
shift 2
cd "$(dirname "$0")/.."
# Absolute paths: some targets work in a scratch directory of their own.
build=$(cd "$build" && pwd)
root=$PWD
if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
  done
fi
mkdir -p "$build/artifacts"
failed=0 passed=0
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  seeds="$root/fuzz/seeds/$name"
  mkdir -p "$corpus" "$seeds"
  args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048
        -artifact_prefix="$build/artifacts/$name-")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="$root/fuzz/$name.dict")
  log="$build/fuzz-$name.log"
  if "$build/fuzz_$name" "${args[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz_$name: ${runs:-?} runs in ${seconds}s, no crash"
    passed=$((passed + 1))
  else
    echo "fuzz_$name: FAILED (see $log)"
    grep -E 'ERROR|invariant|Test unit written' "$log" | head -5
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
