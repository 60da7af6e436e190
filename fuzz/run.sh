#!/usr/bin/env bash
# Builds the whole-program fuzzer (clang, libFuzzer, address and undefined-behaviour sanitizers) in
# BUILD_DIR, by default build-fuzz configured here, and runs it from the seed corpus for SECONDS
# (default 110). New corpus units stay in
# a temporary folder; a crashing input is kept in the build tree's fuzz-artifacts/ and fails the run.
# The fuzzer's own output is in the build tree's fuzz-last-run.log.
#
#   fuzz/run.sh [SECONDS [BUILD_DIR]]   (BUILD_DIR: a tree configured with QUARVEL_FUZZ=ON, such
#                              as the asan preset's; the harness works in its own scratch folder: paths given to
#                              program_fuzzer must be absolute)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-110}"
tree="${2:-build-fuzz}"
if [ -z "${2:-}" ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build "$tree" -j"$(nproc)" --target program_fuzzer patch_fuzzer

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$tree"/fuzz-last-run.log
mkdir -p "$tree"/fuzz-artifacts
if ! "$tree"/fuzz/program_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=1024 -len_control=0 -print_final_stats=1 \
  -artifact_prefix="$PWD/$tree/fuzz-artifacts/" "$work" "$PWD/fuzz/corpus" 2>"$log"; then
  tail -n 60 "$log"
  echo "fuzz/run.sh: the fuzzer failed; a failing input is kept in $tree/fuzz-artifacts/" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log"

# The patch readers on their own, for a sixth of the time.
patch_work="$work/patch"
mkdir -p "$patch_work"
patch_log="$tree"/patch-fuzz-last-run.log
if ! "$tree"/fuzz/patch_fuzzer -max_total_time="$((seconds / 6 + 1))" -timeout=10 \
  -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$PWD/$tree/fuzz-artifacts/" "$patch_work" "$PWD/fuzz/patch_corpus" \
  2>"$patch_log"; then
  tail -n 60 "$patch_log"
  echo "fuzz/run.sh: the patch fuzzer failed; a failing input is kept in $tree/fuzz-artifacts/" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$patch_log"
