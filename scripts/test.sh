#!/usr/bin/env bash
# Sets everything up and runs every test. The code is compiled twice, each time with warnings as
# errors: the dev tree (gcc -O2, so the optimiser's warnings show, without debug info, which would
# nearly double its compile time) runs every test; the clang tree with the address and
# undefined-behaviour sanitizers runs them again, but for the layering probes (they check the
# include roots, which both trees share), and then fuzzes the whole program, the patch readers
# and the map-file import with libFuzzer for about 45 seconds (see fuzz/README.md). The release
# preset is for builds to hand out: the same code and warnings at -O3.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev

cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1 ctest --preset asan
fuzz/run.sh 30 build-asan
