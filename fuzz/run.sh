#!/usr/bin/env bash
# Builds the whole-program fuzzer in build-fuzz (clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs it from the seed corpus for SECONDS (default 110). New corpus units stay in
# a temporary folder; a crashing input is kept in build-fuzz/fuzz-artifacts/ and fails the run.
# The fuzzer's own output is in build-fuzz/fuzz-last-run.log.
#
#   fuzz/run.sh [SECONDS]      (the harness works in its own scratch folder: paths given to
#                              program_fuzzer must be absolute)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-110}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEL_FUZZ=ON \
  -DQUARVEL_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target program_fuzzer patch_fuzzer

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log=build-fuzz/fuzz-last-run.log
mkdir -p build-fuzz/fuzz-artifacts
if ! build-fuzz/fuzz/program_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=1024 -len_control=0 -print_final_stats=1 \
  -artifact_prefix="$PWD/build-fuzz/fuzz-artifacts/" "$work" "$PWD/fuzz/corpus" 2>"$log"; then
  tail -n 60 "$log"
  echo "fuzz/run.sh: the fuzzer failed; a failing input is kept in build-fuzz/fuzz-artifacts/" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log"

# The patch readers on their own, for a sixth of the time.
patch_work="$work/patch"
mkdir -p "$patch_work"
patch_log=build-fuzz/patch-fuzz-last-run.log
if ! build-fuzz/fuzz/patch_fuzzer -max_total_time="$((seconds / 6 + 1))" -timeout=10 \
  -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$PWD/build-fuzz/fuzz-artifacts/" "$patch_work" "$PWD/fuzz/patch_corpus" \
  2>"$patch_log"; then
  tail -n 60 "$patch_log"
  echo "fuzz/run.sh: the patch fuzzer failed; a failing input is kept in build-fuzz/fuzz-artifacts/" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$patch_log"
