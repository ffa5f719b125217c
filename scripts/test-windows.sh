#!/usr/bin/env bash
# Builds the whole program, its tests and its installer for Windows with MinGW-w64 into build-win/
# and runs the tests under Wine (a prefix of its own inside build-win/, made once). The tool chain
# (Qt, SQLite, libcurl for Windows) comes from scripts/setup-windows.sh's cache, built there once;
# arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-windows.sh >/dev/null
eval "$(scripts/setup-windows.sh --print)"
cmake --preset windows-cross-wine -DVELNOR_WIN_PREFIXES="$QT;$CURL" -DVELNOR_SQLITE_AMALGAMATION_DIR="$SQLITE" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
cmake --build --preset windows-cross-wine -j "$(nproc)"
ctest --preset windows-cross-wine "$@"
