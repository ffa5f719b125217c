#!/usr/bin/env bash
# Starts the program where no display exists: on a private virtual X display that a VNC
# viewer on this machine (or through an SSH tunnel) can reach with a password, and saves a
# screenshot of the main window once it shows. Ctrl+C, or closing the window, ends
# everything started here.
# $1 the program, $2 its working directory (the user table's folder; the screenshot goes there)
set -euo pipefail
PROGRAM=$(realpath "$1")
WORK_DIR=$(realpath "$2")

PRIVATE=$(mktemp -d) # 0700: the display's cookie, the VNC password, the servers' logs
STARTED=()           # PIDs of what this script started, ended last-started first
cleanup() {
  trap - EXIT INT TERM HUP
  local i
  for ((i = ${#STARTED[@]} - 1; i >= 0; i--)); do kill "${STARTED[i]}" 2>/dev/null || true; done
  for i in "${STARTED[@]}"; do wait "$i" 2>/dev/null || true; done
  rm -rf "$PRIVATE"
}
trap cleanup EXIT
trap 'echo; exit 130' INT
trap 'exit 143' TERM HUP

fail() {
  echo "headless.sh: $*" >&2
  exit 1
}

# Qt warns without a runtime folder of the user's own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$PRIVATE/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# The display takes a cookie, so other users of this machine cannot look at it or type into it.
start_display() {
  local cookie fifo
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export XAUTHORITY="$PRIVATE/Xauthority"
  : >"$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie" # the server reads the cookie whatever the number
  fifo="$PRIVATE/display"
  mkfifo "$fifo"
  # Its own session, as the VNC server's: Ctrl+C in the terminal must not end the display
  # under the program, which would then complain; cleanup ends them in order.
  setsid Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$PRIVATE/xvfb.log" 2>&1 &
  STARTED+=($!)
  read -r -t 20 DISPLAY_NUMBER <"$fifo" || fail "the virtual display did not start: $(cat "$PRIVATE/xvfb.log")"
  export DISPLAY=":$DISPLAY_NUMBER"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
  unset WAYLAND_DISPLAY
}

# Loopback only, and a password even so: other users of this machine reach loopback too.
start_vnc() {
  PASSWORD=$(head -c 6 /dev/urandom | base64)
  (umask 077 && printf '%s\n' "$PASSWORD" >"$PRIVATE/vncpass")
  setsid x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost -autoport 5900 -forever -shared \
    -passwdfile "rm:$PRIVATE/vncpass" -o "$PRIVATE/x11vnc.log" >"$PRIVATE/x11vnc.out" 2>/dev/null &
  STARTED+=($!)
  local _
  for _ in $(seq 200); do
    VNC_PORT=$(sed -n 's/^PORT=//p' "$PRIVATE/x11vnc.out")
    [ -n "$VNC_PORT" ] && return
    kill -0 "${STARTED[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  fail "the VNC server did not start: $(tail -n 5 "$PRIVATE/x11vnc.log" 2>/dev/null)"
}

# Waits for the program's first visible window and saves it.
screenshot_main_window() {
  local window="" _
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$APP_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -n "$window" ] || fail "the program showed no window"
  sleep 1 # the first paint
  SCREENSHOT="$WORK_DIR/main-window.png"
  (umask 077 && import -window "$window" "$SCREENSHOT")
}

start_display
start_vnc
(cd "$WORK_DIR" && exec "$PROGRAM") &
APP_PID=$!
STARTED+=($APP_PID)

echo "No display found: the program runs on a virtual X display ($DISPLAY) served by VNC on this machine only."
echo "VNC: localhost port $VNC_PORT, password $PASSWORD"
echo "From another machine: ssh -L 5900:localhost:$VNC_PORT $(id -un)@$(uname -n), then a VNC viewer to localhost:5900."
if screenshot_main_window; then
  echo "Screenshot of the main window: $SCREENSHOT"
  echo "Ctrl+C or closing the window (Kapat, Esc) ends the program, the display and the VNC server."
fi
status=0
wait "$APP_PID" || status=$?
exit "$status"
