#!/usr/bin/env bash
# Day-to-day check: builds the dev tree (warnings as errors) and runs the unit and whole-program
# tests, leaving out the window tests and the layering probes. Needs scripts/setup.sh once.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)"
ctest --preset quick
