#!/usr/bin/env bash
# Builds the whole-program fuzzer (clang, libFuzzer, address and undefined-behaviour sanitizers) in
# BUILD_DIR, by default build-fuzz configured here, and runs it from the seed corpus for SECONDS
# (default 110), then the patch readers and the map-file import for a sixth of that each. New
# corpus units stay in a temporary folder; a crashing input is kept in the build tree's
# fuzz-artifacts/ and fails the run.
# Each fuzzer's own output is in the build tree's NAME-last-run.log.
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
cmake --build "$tree" -j"$(nproc)" --target program_fuzzer patch_fuzzer map_file_fuzzer

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$tree"/fuzz-artifacts

# fuzz NAME SECONDS CORPUS [libFuzzer options...]: the log is NAME-last-run.log in the tree.
fuzz() {
  local name=$1 time=$2 corpus=$3
  shift 3
  local log="$tree/$name-last-run.log"
  mkdir -p "$work/$name"
  if ! "$tree/fuzz/$name" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$PWD/$tree/fuzz-artifacts/" "$@" "$work/$name" \
    "$PWD/fuzz/$corpus" 2>"$log"; then
    tail -n 60 "$log"
    echo "fuzz/run.sh: $name failed; a failing input is kept in $tree/fuzz-artifacts/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log"
}

fuzz program_fuzzer "$seconds" corpus -max_len=1024 -len_control=0
fuzz patch_fuzzer "$((seconds / 6 + 1))" patch_corpus -max_len=4096
# The import's refusals go to standard error: closed, or they would fill the log.
fuzz map_file_fuzzer "$((seconds / 6 + 1))" map_corpus -max_len=32768 -close_fd_mask=2
