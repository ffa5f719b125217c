#!/usr/bin/env bash
# Builds the settings library and its tests for Windows with MinGW-w64 into build-win/ and runs
# them under Wine (a prefix of its own inside build-win/, made once). Needs what scripts/setup.sh
# installs; arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows-cross-wine >/dev/null
cmake --build --preset windows-cross-wine -j "$(nproc)"
ctest --preset windows-cross-wine "$@"
