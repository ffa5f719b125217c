#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ ninja-build pkg-config qt6-base-dev libsqlite3-dev sqlite3 libgtest-dev libgmock-dev
          libbenchmark-dev libx11-dev pxlib-dev xvfb xauth xdotool imagemagick fonts-dejavu-core fonts-liberation2
          time desktop-file-utils appstream dpkg-dev file x11vnc g++-mingw-w64-x86-64-posix googletest wine64
          clang-14 libclang-rt-14-dev libcurl4-openssl-dev python3-pyftpdlib)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# SQLite compiled into the program, from Debian's own source; the system's library when that
# source cannot be had (no network, no deb-src).
sqlite_dir=""
if ! sqlite_dir=$(scripts/setup-windows.sh --sqlite | tail -n 1) || [ ! -f "$sqlite_dir/sqlite3.c" ]; then
  echo "setup: no SQLite amalgamation; the program links the system's libsqlite3" >&2
  sqlite_dir=""
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=NOTICE \
  -DVELNOR_SQLITE_AMALGAMATION_DIR="$sqlite_dir"
cmake --build build -j "$(nproc)"
