#!/usr/bin/env bash
# Starts the built program with the user table from a folder of the user's own: on the
# display when there is one, otherwise through headless.sh.
# $1 the program, $2 the folder of the user table (made with an empty table when missing)
set -euo pipefail
SCRIPTS=$(dirname "$(realpath "$0")")
PROGRAM=$(realpath "$1")
RUN_DIR=$2

# The user table holds FTP and message passwords in clear: its folder and the table are the
# owner's alone. What an earlier run left open to others is closed, and said so.
keep_private() { # $1 path, $2 the widest mode allowed (octal)
  local mode
  mode=$(stat -c %a "$1")
  if (((8#$mode & ~8#$2) != 0)); then
    chmod go-rwx "$1"
    echo "$1 was open to other users (mode $mode); now $(stat -c %a "$1"), as it holds passwords."
  fi
}
(umask 077 && mkdir -p "$RUN_DIR")
keep_private "$RUN_DIR" 700
[ -e "$RUN_DIR/user.db" ] || (umask 077 && sqlite3 "$RUN_DIR/user.db" <"$SCRIPTS/../userdb/user.sql")
keep_private "$RUN_DIR/user.db" 600

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$SCRIPTS/headless.sh" "$PROGRAM" "$RUN_DIR"
fi
cd "$RUN_DIR"
# Qt warns without a runtime folder of the user's own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$PWD/.runtime"
  (umask 077 && mkdir -p "$XDG_RUNTIME_DIR")
  chmod 700 "$XDG_RUNTIME_DIR"
fi
exec "$PROGRAM"
