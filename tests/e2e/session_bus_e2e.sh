#!/usr/bin/env bash
# The desktop entry starts the program in the data folder, which every operator of the group
# may write to. With no session bus to be found and a PATH that ends in ":" (an empty entry,
# the working folder for execvp), a dbus-launch planted there must not run when the window
# starts: libdbus falls back to looking up "dbus-launch" on PATH when its own copy is missing.
# usage: session_bus_e2e.sh PROGRAM USER_SQL
USER_SQL=$2
. "$(dirname "$0")/e2e_lib.sh"

if [ -x /usr/bin/dbus-launch ]; then
  echo "PASS (not run: /usr/bin/dbus-launch is installed, which libdbus runs first)"
  exit 0
fi
place_program "$1"
MARKER="$ROOT/marker"
printf '#!/bin/sh\necho "ran as $(id -u)" >>"%s"\nexit 1\n' "$MARKER" >"$WORK_DIR/dbus-launch"
chmod 0755 "$WORK_DIR/dbus-launch"
mkdir -m 0700 "$ROOT/xdg"
start_display
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$ROOT/xdg" PATH="$PATH:"
# The accessibility bridge asks for the bus while the window is built, before it shows.
launch_program
wait_window "Morvast Velnor (Ayarlar)"
[ ! -e "$MARKER" ] || fail "the planted dbus-launch ran: $(cat "$MARKER")"
echo "PASS"
