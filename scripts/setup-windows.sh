#!/usr/bin/env bash
# Builds, once, what the Windows program is made with: Qt's qtbase (static, for MinGW-w64), SQLite's
# amalgamation and libcurl, each from Debian's own source package, into a cache outside the work tree
# (VELNOR_WIN_CACHE, default ~/.cache/velnorset). Each part has a folder of its own named after its
# source version and build options, so a second run with the cache in place takes seconds, and a
# change to one part rebuilds that part alone. Prints nothing but progress; the last line written to
# standard output is the cache folder of this set of parts.
#   scripts/setup-windows.sh            build what is missing
#   scripts/setup-windows.sh --print    print the folders the parts are (or would be) in
#   scripts/setup-windows.sh --sqlite   make the SQLite amalgamation alone (the Linux build compiles
#                                       it in too) and print its folder
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${VELNOR_WIN_CACHE:-$HOME/.cache/velnorset}
jobs=$(nproc)
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"

log() { printf 'setup-windows: %s\n' "$*" >&2; }

need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs a deb-src entry: the same archive and suites as the binary entries.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || { log "no $list to copy a deb-src entry from"; return 1; }
  log "adding deb-src entries beside $list"
  sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo tee /etc/apt/sources.list.d/velnor-deb-src.sources >/dev/null
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

source_version() { apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1; }

# Unpacks a Debian source package (patches applied) into $2, once.
fetch_source() {
  local package=$1 version=$2 into=$3
  [ -e "$into/.velnor-unpacked" ] && return 0
  rm -rf "$into" && mkdir -p "$into"
  log "fetching $package $version"
  (cd "$into" && apt-get source --download-only -qq "$package=$version" >/dev/null)
  local dsc
  dsc=$(ls "$into"/*.dsc)
  (cd "$into" && dpkg-source -x "$dsc" src >"$into/unpack.log" 2>&1) ||
    { cat "$into/unpack.log" >&2; return 1; }
  touch "$into/.velnor-unpacked"
}

options_key() { printf '%s' "$*" | sha1sum | cut -c1-10; }

# --- Qt ------------------------------------------------------------------------------------------
qt_version=""
qt_options=(-static -static-runtime -release -xplatform win32-g++ -nomake examples -nomake tests
  -nomake benchmarks -no-pkg-config -no-opengl -no-dbus -no-icu -qt-zlib -qt-libpng -no-libjpeg
  -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion -no-feature-network -no-feature-sql
  -no-feature-printsupport -no-feature-concurrent -no-feature-xml -no-feature-androiddeployqt
  -no-feature-tabletevent -no-feature-direct2d1_1)
# direct2d itself stays on: qtbase builds its DirectWrite font engine only with direct2d and
# directwrite both on. direct2d1_1 drops just the direct2d platform plugin, which wants wintab,
# a library the Debian source does not carry.

qt_prefix() { echo "$cache/qtbase-$qt_version-$(options_key "${qt_options[@]}")"; }

build_qt() {
  local prefix; prefix=$(qt_prefix)
  [ -e "$prefix/.velnor-built" ] && return 0
  local work="$cache/work/qtbase-$qt_version"
  fetch_source qt6-base "$qt_version" "$work"
  local started=$SECONDS
  log "building qtbase $qt_version for MinGW-w64 into $prefix (40-70 minutes on 2 cores)"
  # An interrupted build of the same options goes on where it stopped: it is most of an hour.
  if [ "$(cat "$work/build/.velnor-options" 2>/dev/null)" != "$prefix" ]; then
    rm -rf "$work/build" "$prefix" && mkdir -p "$work/build"
    # The tool-chain file is copied into the cache: Qt's build remembers its path.
    cp "$root/cmake/mingw-w64-x86_64.cmake" "$work/mingw-w64-x86_64.cmake"
    (cd "$work/build" && "$work/src/configure" -prefix "$prefix" "${qt_options[@]}" \
        -qt-host-path /usr -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1) ||
      { tail -n 60 "$work/configure.log" >&2; return 1; }
    echo "$prefix" >"$work/build/.velnor-options"
  else
    log "resuming the build in $work/build"
  fi
  (cd "$work/build" && cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1) ||
    { tail -n 60 "$work/build.log" >&2; return 1; }
  (cd "$work/build" && cmake --install . >"$work/install.log" 2>&1) ||
    { tail -n 30 "$work/install.log" >&2; return 1; }
  echo "$((SECONDS - started))" >"$prefix/.velnor-build-seconds"
  touch "$prefix/.velnor-built"
  rm -rf "$work/build"
  log "qtbase built in $((SECONDS - started)) s"
}

# --- SQLite --------------------------------------------------------------------------------------
sqlite_version=""
sqlite_prefix() { echo "$cache/sqlite-$sqlite_version"; }

# The amalgamation is made by the source's own Makefile; the program compiles it in with the
# options it wants, so nothing is compiled here.
build_sqlite() {
  local prefix; prefix=$(sqlite_prefix)
  [ -e "$prefix/.velnor-built" ] && return 0
  local work="$cache/work/sqlite-$sqlite_version"
  fetch_source sqlite3 "$sqlite_version" "$work"
  log "making the SQLite $sqlite_version amalgamation"
  rm -rf "$work/build" && mkdir -p "$work/build" "$prefix"
  (cd "$work/build" && "$work/src/configure" --disable-tcl >"$work/configure.log" 2>&1 &&
     make -j "$jobs" sqlite3.c sqlite3.h >"$work/make.log" 2>&1) ||
    { tail -n 40 "$work/configure.log" "$work/make.log" >&2; return 1; }
  cp "$work/build/sqlite3.c" "$work/build/sqlite3.h" "$prefix/"
  touch "$prefix/.velnor-built"
  rm -rf "$work/build"
}

# --- libcurl -------------------------------------------------------------------------------------
curl_version=""
curl_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_SCHANNEL=ON
  -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF
  -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_LDAP=ON
  -DHTTP_ONLY=OFF -DCURL_DISABLE_DICT=ON -DCURL_DISABLE_FILE=ON
  -DCURL_DISABLE_GOPHER=ON -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_POP3=ON
  -DCURL_DISABLE_RTSP=ON -DCURL_DISABLE_SMB=ON -DCURL_DISABLE_SMTP=ON -DCURL_DISABLE_TELNET=ON
  -DCURL_DISABLE_TFTP=ON -DCURL_DISABLE_LDAPS=ON)
# FTP and FTPS (HTTP stays: this curl does not build without it), TLS by Windows' own Schannel: nothing but system DLLs to ship.

curl_prefix() { echo "$cache/curl-$curl_version-$(options_key "${curl_options[@]}")"; }

build_curl() {
  local prefix; prefix=$(curl_prefix)
  [ -e "$prefix/.velnor-built" ] && return 0
  local work="$cache/work/curl-$curl_version"
  fetch_source curl "$curl_version" "$work"
  log "building libcurl $curl_version for MinGW-w64"
  rm -rf "$work/build" "$prefix" && mkdir -p "$work/build"
  (cd "$work/build" && cmake -S "$work/src" -B . -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
      "${curl_options[@]}" >"$work/configure.log" 2>&1 &&
     cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1 &&
     cmake --install . >"$work/install.log" 2>&1) ||
    { tail -n 40 "$work/configure.log" "$work/build.log" >&2; return 1; }
  touch "$prefix/.velnor-built"
  rm -rf "$work/build"
}

# --- main ----------------------------------------------------------------------------------------
if [ "${1:-}" = "--sqlite" ]; then
  need_packages dpkg-dev tcl xz-utils make gcc
  ensure_deb_src
  sqlite_version=$(source_version sqlite3)
  mkdir -p "$cache"
  exec 8>"$cache/.lock"
  flock 8
  build_sqlite
  sqlite_prefix
  exit 0
fi
need_packages dpkg-dev cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  qt6-base-dev qt6-base-dev-tools tcl xz-utils perl googletest
ensure_deb_src
qt_version=$(source_version qt6-base)
sqlite_version=$(source_version sqlite3)
curl_version=$(source_version curl)
case "$qt_version" in 6.4.2*) ;; *) log "qt6-base $qt_version: the build is made for 6.4.2"; exit 1 ;; esac
if [ "${1:-}" = "--print" ]; then
  printf 'QT=%s\nSQLITE=%s\nCURL=%s\n' "$(qt_prefix)" "$(sqlite_prefix)" "$(curl_prefix)"
  exit 0
fi
mkdir -p "$cache"
# Two runs at once (a test run beside a manual one) would build into the same folders.
exec 8>"$cache/.lock"
flock 8
build_sqlite
build_qt
build_curl
# A cache of the previous options is no longer used by anything: keep only this set's folders.
for old in "$cache"/qtbase-* "$cache"/sqlite-* "$cache"/curl-*; do
  [ -e "$old" ] || continue
  case "$old" in "$(qt_prefix)"|"$(sqlite_prefix)"|"$(curl_prefix)") ;; *) rm -rf "$old" ;; esac
done
{
  echo "set(VELNOR_WIN_QT_PREFIX \"$(qt_prefix)\")"
  echo "set(VELNOR_WIN_SQLITE_DIR \"$(sqlite_prefix)\")"
  echo "set(VELNOR_WIN_CURL_PREFIX \"$(curl_prefix)\")"
} >"$cache/toolchain-paths.cmake"
echo "$cache"
