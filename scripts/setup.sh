#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks and builds into build/.
#   scripts/setup.sh         everything the tests, benchmarks and fuzz targets need; builds it all
#   scripts/setup.sh --run   only what running the program needs; builds the program alone
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
[ "${1:-}" = "--run" ] && mode=run

# Running: the compiler, CMake, Ninja, Qt, libcurl's headers (the program loads libcurl when a
# gateway is first tried), SQLite (the system's, unless the amalgamation is already made), sqlite3
# to make the empty user table, a font, and for a machine without a display Xvfb, x11vnc and what
# headless.sh takes its screenshot with.
run_packages=(cmake g++ ninja-build pkg-config qt6-base-dev libcurl4-openssl-dev libsqlite3-dev sqlite3
              fonts-dejavu-core xvfb xauth x11vnc xdotool imagemagick)
# Testing adds: GoogleTest and Google Benchmark, pxlib (the Paradox oracle), X tools and fonts for the
# end-to-end tests, the package's checkers, clang for the fuzz targets, pyftpdlib for the gateway
# check, iproute2 (the loopback of the name lookup test's private network), the Turkish locale, and what the Windows build and its tests under Wine use (its tool chain
# is scripts/setup-windows.sh's).
test_packages=(libgtest-dev libgmock-dev googletest libbenchmark-dev libx11-dev pxlib-dev fonts-liberation2
               time desktop-file-utils appstream dpkg-dev file lintian g++-mingw-w64-x86-64-posix wine64 nsis
               osslsigncode openssl util-linux iproute2 clang-14 libclang-rt-14-dev python3-pyftpdlib python3-openssl locales)
packages=("${run_packages[@]}")
[ "$mode" = all ] && packages+=("${test_packages[@]}")

sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Wine tests run as a Turkish site does: Wine takes its code page from the locale, and without
# tr_TR.UTF-8 a Turkish argument or file name reaches the program as other letters.
if [ "$mode" = all ] && ! locale -a 2>/dev/null | grep -qx 'tr_TR.utf8'; then
  echo "Generating the tr_TR.UTF-8 locale"
  $sudo sed -i -E 's/^# *(tr_TR\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  grep -qx 'tr_TR.UTF-8 UTF-8' /etc/locale.gen || echo 'tr_TR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

# SQLite compiled into the program, from Debian's own source; the system's library when that
# source cannot be had (no network, no deb-src). Running takes the amalgamation only when it is
# already made: making it would hold the window back, and the test run makes it.
sqlite_dir=""
if [ "$mode" = run ]; then
  sqlite_dir=$(scripts/setup-windows.sh --sqlite-if-made)
elif ! sqlite_dir=$(scripts/setup-windows.sh --sqlite | tail -n 1) || [ ! -f "$sqlite_dir/sqlite3.c" ]; then
  echo "setup: no SQLite amalgamation; the program links the system's libsqlite3" >&2
  sqlite_dir=""
fi

options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELNOR_SQLITE_AMALGAMATION_DIR="$sqlite_dir")
if [ "$mode" = run ]; then
  options+=(-DVELNOR_BUILD_TESTS=OFF -DVELNOR_BUILD_BENCH=OFF)
else
  options+=(-DVELNOR_BUILD_TESTS=ON -DVELNOR_BUILD_BENCH=ON)
fi
# Configuring takes seconds; the build tool configures again by itself when a CMake file changed,
# so it is asked for only when the options did. A tree the tests made already has the program:
# running takes it as it is.
if [ "$mode" = run ] && [ "$(cat build/.velnor-mode 2>/dev/null)" = all ]; then
  :
elif [ ! -f build/CMakeCache.txt ] || [ "$(cat build/.velnor-options 2>/dev/null)" != "${options[*]}" ]; then
  cmake -S . -B build --log-level=NOTICE "${options[@]}"
  printf '%s\n' "${options[*]}" >build/.velnor-options
fi
if [ "$mode" = run ]; then
  cmake --build build -j "$(nproc)" --target VelnorSet
else
  cmake --build build -j "$(nproc)"
  echo all >build/.velnor-mode
fi
