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
#   scripts/setup-windows.sh --sqlite-if-made   print the folder of an amalgamation already made, if any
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

# apt-get source needs a deb-src entry: the same archives and suites as the binary entries, taken from
# whichever form the machine's sources are in (deb822 files in sources.list.d, or the classic one-line form
# that the Debian installer and debootstrap write).
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local entries="" f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -qE '^Types:.*\bdeb\b' "$f" || continue
    entries+=$(sed -E 's/^Types:.*$/Types: deb-src/' "$f")$'\n\n'
  done
  if [ -n "$entries" ]; then
    log "adding deb-src entries beside the deb822 sources"
    printf '%s' "$entries" | $sudo tee /etc/apt/sources.list.d/velnor-deb-src.sources >/dev/null
  else
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && entries+=$(sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f")$'\n'
    done
    [ -n "${entries//[[:space:]]/}" ] || { log "no deb entry in /etc/apt/sources.list or sources.list.d to make a deb-src entry from"; return 1; }
    log "adding deb-src entries beside the one-line sources"
    printf '%s' "$entries" | $sudo tee /etc/apt/sources.list.d/velnor-deb-src.list >/dev/null
  fi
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

# Runs a long build step with its output in a log, printing the build tool's count ("[412/1873]")
# once a minute, so a first run that takes most of an hour says how far it is.
with_progress() {
  local what=$1 log=$2; shift 2
  "$@" >"$log" 2>&1 &
  local pid=$! started=$SECONDS
  while ! wait_for "$pid" 60; do
    local count
    count=$(tail -c 4096 "$log" | tr '\r' '\n' | grep -oE '^\[[0-9]+/[0-9]+\]' | tail -n 1)
    log "$what: ${count:-starting} after $(( (SECONDS - started) / 60 )) min"
  done
  wait "$pid"
}

# True when process $1 has ended within $2 seconds.
wait_for() {
  local i
  for ((i = 0; i < $2; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 1
  done
  ! kill -0 "$1" 2>/dev/null
}

options_key() { printf '%s' "$*" | sha1sum | cut -c1-10; }

# --- Qt ------------------------------------------------------------------------------------------
qt_version=""
qt_options=(
  # How it is built: one static release library set for MinGW-w64, the runtime linked in, nothing but
  # the libraries (no examples, tests or benchmarks of Qt's own).
  -static -static-runtime -release -xplatform win32-g++ -nomake examples -nomake tests -nomake benchmarks
  -no-pkg-config
  # Third-party code: Qt's own copies, so nothing is taken from the build machine; no OpenGL, D-Bus or
  # ICU on Windows (the program paints with the raster engine and needs no bus or collation).
  -no-opengl -no-dbus -no-icu -qt-zlib -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -qt-doubleconversion
  # Modules no code of ours reaches: the network, SQL (SQLite is compiled in directly), printing,
  # concurrency and XML.
  -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent -no-feature-xml
  -no-feature-androiddeployqt -no-feature-tabletevent
  # direct2d itself stays on: qtbase builds its DirectWrite font engine only with direct2d and
  # directwrite both on. direct2d1_1 drops just the direct2d platform plugin, which wants wintab,
  # a library the Debian source does not carry.
  -no-feature-direct2d1_1
  # Widgets the program, its tests and the installer never make. What stays: the window, tabs, line
  # and text edits, combo boxes and completers, buttons, group boxes, labels, the table view and its
  # header, the status bar, message boxes and dialogs, tooltips, menus, the file dialog (the platform's
  # dialog helpers), the Windows and Fusion styles, accessibility.
  -no-feature-graphicsview -no-feature-graphicseffect -no-feature-mdiarea -no-feature-dockwidget
  -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-wizard -no-feature-toolbox
  -no-feature-dial -no-feature-lcdnumber -no-feature-splashscreen -no-feature-keysequenceedit
  -no-feature-fontcombobox -no-feature-fontdialog -no-feature-colordialog -no-feature-commandlinkbutton
  -no-feature-columnview -no-feature-textbrowser -no-feature-datawidgetmapper -no-feature-syntaxhighlighter
  -no-feature-errormessage -no-feature-systemtrayicon
  # The undo framework and the text document's writers and readers other than HTML (labels and
  # message boxes use rich text), PDF, QPicture and QMovie: nothing of ours asks for them.
  -no-feature-undoview -no-feature-undogroup -no-feature-undostack -no-feature-undocommand
  -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
  -no-feature-pdf -no-feature-picture -no-feature-movie
)

qt_prefix() { echo "$cache/qtbase-$qt_version-$(options_key "${qt_options[@]}")"; }

build_qt() {
  local prefix; prefix=$(qt_prefix)
  [ -e "$prefix/.velnor-built" ] && return 0
  local work="$cache/work/qtbase-$qt_version"
  fetch_source qt6-base "$qt_version" "$work"
  local started=$SECONDS
  log "building qtbase $qt_version for MinGW-w64 into $prefix (about 20 minutes on an idle 2-core machine)"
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
  (cd "$work/build" && with_progress "qtbase" "$work/build.log" cmake --build . --parallel "$jobs") ||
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

# Two runs at once (a test run beside a manual one) would build into the same folders, so each part
# is built under a lock of its own: a run that needs only SQLite never waits behind the hour of Qt.
# A part's folder is complete (it holds .velnor-built) or not used; when a part is built anew, the
# folders of its earlier options are removed under the same lock.
locked() {
  local part=$1; shift
  ( flock 9
    "$@"
    local current old stem
    current=$("${part}_prefix")
    stem=${current##*/}; stem=${stem%%-*}
    for old in "$cache/$stem"-*; do
      [ -e "$old" ] && [ "$old" != "$current" ] && rm -rf "$old"
    done
    true ) 9>"$cache/.lock-$part"
}

# --- main ----------------------------------------------------------------------------------------
if [ "${1:-}" = "--sqlite-if-made" ]; then
  # Without asking the package archive or waiting for a lock: the newest complete amalgamation, or
  # nothing.
  for made in $(ls -d "$cache"/sqlite-*/ 2>/dev/null | sort -V -r); do
    [ -e "$made/.velnor-built" ] && { echo "${made%/}"; break; }
  done
  exit 0
fi
if [ "${1:-}" = "--sqlite" ]; then
  need_packages dpkg-dev tcl xz-utils make gcc
  ensure_deb_src
  sqlite_version=$(source_version sqlite3)
  mkdir -p "$cache"
  locked sqlite build_sqlite
  sqlite_prefix
  exit 0
fi
need_packages dpkg-dev cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  qt6-base-dev qt6-base-dev-tools tcl xz-utils perl googletest nsis sqlite3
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
locked sqlite build_sqlite
locked qt build_qt
locked curl build_curl
{
  echo "set(VELNOR_WIN_QT_PREFIX \"$(qt_prefix)\")"
  echo "set(VELNOR_WIN_SQLITE_DIR \"$(sqlite_prefix)\")"
  echo "set(VELNOR_WIN_CURL_PREFIX \"$(curl_prefix)\")"
} >"$cache/toolchain-paths.cmake"
echo "$cache"
