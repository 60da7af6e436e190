#!/usr/bin/env bash
# Sets everything up and runs every test. The code is compiled three times, each with warnings as
# errors: the dev tree (gcc) runs every test; the Release tree builds the program and the test
# programs of a quick part of the tests and runs that part, so an optimised build cannot break
# unseen; the clang tree with the address and undefined-behaviour sanitizers runs every test
# again and then fuzzes the whole program, the patch readers and the map-file import with
# libFuzzer for about a minute (see fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target quarvel quarvel_faults quarvel_platform_tests \
  quarvel_ui_tests quarvel_e2e_tests
ctest --test-dir build-release --output-on-failure -j2 -R 'HeadlessDriver|WriteMapBlock|SaveRanges|FileFaults'

cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1 ctest --preset asan
fuzz/run.sh 45 build-asan
