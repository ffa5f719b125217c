#!/usr/bin/env bash
# Sets up, builds and runs every test (library, GUI on the offscreen platform, end-to-end under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j 2 "$@"
