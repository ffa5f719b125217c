#!/usr/bin/env bash
# The real program keeps the passwords in its memory to itself: no core file (its core
# limit is 0) and not dumpable, so another process of the same user can neither attach
# to it nor read its /proc files. Runs on the offscreen platform; no display needed.
# usage: process_e2e.sh PROGRAM USER_SQL
set -euo pipefail
PROGRAM=$1; USER_SQL=$2
ROOT=$(mktemp -d); APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  rm -rf "$ROOT"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  sed 's/^/program: /' "$ROOT/out.log" >&2 || true
  exit 1
}

mkdir -p "$ROOT/bin" "$ROOT/work"
cp "$PROGRAM" "$ROOT/bin/VelnorSet"
sqlite3 "$ROOT/work/user.db" < "$USER_SQL"
# Root may look into any process, so the program and the looking run as an ordinary user.
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$ROOT"
  chown -R 65534:65534 "$ROOT/bin" "$ROOT/work"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
ulimit -S -c "$(ulimit -H -c)" # core files allowed as far as this shell may: the program must lower it
(cd "$ROOT/work" && QT_QPA_PLATFORM=offscreen HOME="$ROOT/work" exec "${as_user[@]}" "$ROOT/bin/VelnorSet") \
  >"$ROOT/out.log" 2>&1 &
APP_PID=$!
# The settings file appears once main has run past its first lines.
for _ in $(seq 200); do [ -f "$ROOT/bin/VelnorSet.ini" ] && break; sleep 0.05; done
[ -f "$ROOT/bin/VelnorSet.ini" ] || fail "the program did not start"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"

core=$(awk '/^Max core file size/ { print $5 " " $6 }' "/proc/$APP_PID/limits")
[ "$core" = "0 0" ] || fail "core file limit is '$core', not '0 0'"
[ "$(awk '/^Uid:/ { print $2 }' "/proc/$APP_PID/status")" != 0 ] || fail "the program runs as root"
# A process that is not dumpable has the files under its /proc entry owned by root.
owner=$(stat -c %u "/proc/$APP_PID/environ")
[ "$owner" = 0 ] || fail "/proc/$APP_PID/environ belongs to uid $owner: the program is dumpable"
if "${as_user[@]}" cat "/proc/$APP_PID/environ" >/dev/null 2>&1; then
  fail "a process of the same user read /proc/$APP_PID/environ"
fi
echo "process e2e: ok"
