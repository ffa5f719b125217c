#!/usr/bin/env bash
# Runs every fuzz target (or those named) for MINUTES (5 unless given) from its seed corpus, two at a time, in the fuzz
# build tree (build-fuzz/, clang 14, made here when missing). New corpus entries and whatever a target
# finds go to build-fuzz/fuzz-runs/, never into fuzz/corpus; each target's log is there too. Prints each
# target's executions and whether it ran clean; exits 1 when any did not.
#
#   scripts/fuzz.sh [MINUTES [TARGET...]]
#   nice -n 19 scripts/fuzz.sh 30                       # on a machine shared with others
#   scripts/fuzz.sh 10 fuzz_paradox_table
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-5}"
if ! [[ "$minutes" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [MINUTES [TARGET...]]" >&2
  exit 2
fi
build=build-fuzz
runs="$build/fuzz-runs"

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=NOTICE \
    -DVELNOR_BUILD_FUZZ=ON -DVELNOR_BUILD_APP=OFF -DVELNOR_BUILD_BENCH=OFF
fi
targets=("${@:2}")
if [ "${#targets[@]}" -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi
for name in "${targets[@]}"; do
  if [ ! -d "fuzz/corpus/$name" ]; then
    echo "no fuzz target $name (one per folder of fuzz/corpus)" >&2
    exit 2
  fi
done
cmake --build "$build" -j 2 --target "${targets[@]}"

# One target, in place of the subshell it runs in, so the id the script holds is the fuzzer's: its own
# corpus directory first (libFuzzer adds new entries to the first one), the seeds
# after it, read only.
fuzz_one() {
  local name="$1" dict="fuzz/${1#fuzz_}.dict" options=()
  mkdir -p "$runs/corpus/$name"
  [ -f "$dict" ] && options+=("-dict=$dict")
  exec "$build/fuzz/$name" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$runs/$name-" "${options[@]}" "$runs/corpus/$name" "fuzz/corpus/$name" \
    >"$runs/$name.log" 2>&1
}

mkdir -p "$runs"
declare -A pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  exit 130
}
trap stop INT TERM
status=0
declare -A results=()
wait_one() {
  local done_pid name
  set +e
  wait -n -p done_pid "${pids[@]}"
  local code=$?
  set -e
  for name in "${!pids[@]}"; do
    if [ "${pids[$name]}" = "$done_pid" ]; then
      results[$name]=$code
      unset "pids[$name]"
    fi
  done
}
for name in "${targets[@]}"; do
  [ "${#pids[@]}" -ge 2 ] && wait_one
  echo "fuzzing $name for $minutes min (log: $runs/$name.log)"
  fuzz_one "$name" &
  pids[$name]=$!
done
while [ "${#pids[@]}" -gt 0 ]; do wait_one; done

for name in "${targets[@]}"; do
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$name.log" | tail -1)
  if [ "${results[$name]}" = 0 ]; then
    echo "$name: clean, ${executions:-?} executions in $minutes min"
  else
    echo "$name: FAILED (exit ${results[$name]}, ${executions:-?} executions); see $runs/$name.log"
    status=1
  fi
done
exit "$status"
