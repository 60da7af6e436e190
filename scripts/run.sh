#!/usr/bin/env bash
# Sets everything up, builds, makes the sample workspace (once) and opens its ROM in Quarvel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
if [ ! -e sample/SAMPLE.NES ]; then
  build/quarvel --make-sample sample
fi
cd sample
exec ../build/quarvel SAMPLE.NES "$@"
