#!/usr/bin/env bash
# Sets up, builds and runs every test (library, GUI on the offscreen platform, end-to-end under Xvfb),
# then the fuzz targets' replay of their seed corpus (clang, a build tree of their own), then the
# settings tests built for Windows, under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
status=0
ctest --test-dir build --output-on-failure -j 2 "$@" || status=$?
{
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=NOTICE \
    -DVELNOR_BUILD_FUZZ=ON -DVELNOR_BUILD_APP=OFF -DVELNOR_BUILD_BENCH=OFF &&
    cmake --build build-fuzz -j "$(nproc)" &&
    ctest --test-dir build-fuzz --output-on-failure -j 2 "$@"
} || status=$?
scripts/test-windows.sh "$@" || status=$?
exit "$status"
