#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, then the address and
# undefined-behaviour sanitizer build, then about two minutes of the whole-program fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/build.sh build
ctest --test-dir build --output-on-failure -j2

scripts/build.sh build-asan -DQUARVEL_SANITIZE=ON -DQUARVEL_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j2

fuzz/run.sh 110
