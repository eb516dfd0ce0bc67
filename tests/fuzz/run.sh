#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 in build-fuzz and runs them all at once, each for
# SECONDS_EACH seconds (300 unless given), starting from the committed corpus. Not part of CI.
# Findings land in build-fuzz/fuzz-runs/<target>/; the summary gives each target's execs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-300}"
cd "$root"

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVELANT_BUILD_FUZZ=ON -DKORVELANT_BUILD_TESTS=OFF
targets=()
for source in tests/fuzz/Fuzz*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build build-fuzz --target "${targets[@]}"

# The settings-file target writes a file per input: keep that in memory where there is room.
tmp="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  tmp=/dev/shm
fi

for target in "${targets[@]}"; do
  work="build-fuzz/fuzz-runs/$target"
  mkdir -p "$work/corpus" "$work/findings"
  env TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 TZ=Europe/Istanbul \
    "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus" "tests/fuzz/corpus/$target" >"$work/log" 2>&1 &
done
status=0
wait || status=$?

for target in "${targets[@]}"; do
  work="build-fuzz/fuzz-runs/$target"
  execs=$(grep -a 'stat::number_of_executed_units' "$work/log" | awk '{print $2}')
  rate=$(grep -a 'stat::average_exec_per_sec' "$work/log" | awk '{print $2}')
  findings=$(find "$work/findings" -type f | wc -l)
  echo "$target: ${execs:-?} execs, ${rate:-?}/s, $findings findings"
  if [ "$findings" -ne 0 ]; then
    status=1
  fi
done
exit "$status"
