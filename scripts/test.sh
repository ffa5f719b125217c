#!/usr/bin/env bash
# Sets up, builds and runs every test (library, GUI on the offscreen platform, end-to-end under Xvfb),
# then the settings tests built for Windows, under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
status=0
ctest --test-dir build --output-on-failure -j 2 "$@" || status=$?
scripts/test-windows.sh "$@" || status=$?
exit "$status"
