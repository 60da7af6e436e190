#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, then the address and
# undefined-behaviour sanitizer build, then under a minute of the whole-program fuzzer. Every
# build here treats warnings as errors. A Release build and a clang build of everything are
# compiled too, so neither breaks unseen; they run a quick part of the tests, not all of them again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/build.sh build -DQUARVEL_WERROR=ON
ctest --test-dir build --output-on-failure -j2

scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DQUARVEL_WERROR=ON \
  -DQUARVEL_BENCHMARKS=OFF
CC=clang CXX=clang++ scripts/build.sh build-clang -DQUARVEL_WERROR=ON
for tree in build-release build-clang; do
  ctest --test-dir "$tree" --output-on-failure -j2 -R 'HeadlessDriver|WriteMapBlock|SaveRanges|FileFaults'
done

scripts/build.sh build-asan -DQUARVEL_SANITIZE=ON -DQUARVEL_BENCHMARKS=OFF -DQUARVEL_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j2

fuzz/run.sh 45
