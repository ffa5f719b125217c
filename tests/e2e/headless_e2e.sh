#!/usr/bin/env bash
# The start script where no display exists, as a new user meets it on a server: it must
# put the program on a virtual display, serve it by VNC on loopback only and behind a
# password, save a screenshot of the main window, say nothing else, and end everything it
# started when the window closes or Ctrl+C is pressed. Also the user table's folder and
# file, which hold passwords in clear: made private, and made private again if left open.
# $1 the built program, $2 scripts/start.sh
set -euo pipefail
PROGRAM=$1 START=$2

fail() {
  echo "FAIL: $*" >&2
  [ -f "${LOG:-}" ] && sed 's/^/start.sh: /' "$LOG" >&2
  exit 1
}

ROOT=$(mktemp -d)
SCRIPT_PID=""
cleanup() {
  if [ -n "$SCRIPT_PID" ] && kill "$SCRIPT_PID" 2>/dev/null; then
    # until it has ended what it started, before its folder goes
    for _ in $(seq 50); do kill -0 "$SCRIPT_PID" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$ROOT"
}
trap cleanup EXIT
mkdir "$ROOT/bin"
cp "$PROGRAM" "$ROOT/bin/VelnorSet"

# PIDs whose parent is $1.
children_of() {
  local status
  for status in /proc/[0-9]*/status; do
    awk -v p="$1" '/^PPid:/ { if ($2 == p) { split(FILENAME, a, "/"); print a[3] } }' "$status" 2>/dev/null || true
  done
}

# Starts the script as from a terminal: no display, signals as a terminal's foreground job has.
start_script() { # $1 the run folder
  LOG="$ROOT/out.log"
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u XAUTHORITY --default-signal=INT \
    setsid "$START" "$ROOT/bin/VelnorSet" "$1" >"$LOG" 2>&1 &
  SCRIPT_PID=$!
  for _ in $(seq 300); do
    grep -q '^Screenshot of the main window: ' "$LOG" && break
    kill -0 "$SCRIPT_PID" 2>/dev/null || fail "the script ended early"
    sleep 0.1
  done
  grep -q '^Screenshot of the main window: ' "$LOG" || fail "no screenshot announced"
  STARTED=$(children_of "$SCRIPT_PID")
  APP_PID="" XVFB_PID=""
  for pid in $STARTED; do
    case $(cat /proc/"$pid"/comm) in
      VelnorSet) APP_PID=$pid ;;
      Xvfb) XVFB_PID=$pid ;;
    esac
  done
  [ -n "$APP_PID" ] || fail "the program is not a child of the script"
  [ -n "$XVFB_PID" ] || fail "the virtual display is not a child of the script"
  # The announced display and the server's own cookie file, as a VNC viewer's server gets in.
  # (The program's environment is closed to readers: it makes itself undumpable.)
  APP_DISPLAY=$(sed -n 's/^No display found: .* virtual X display (\(:[0-9]*\)).*/\1/p' "$LOG")
  APP_XAUTH=$(tr '\0' '\n' <"/proc/$XVFB_PID/cmdline" | sed -n '/^-auth$/{n;p}')
  [ -n "$APP_DISPLAY" ] && [ -f "$APP_XAUTH" ] || fail "no display ($APP_DISPLAY) or cookie ($APP_XAUTH)"
}

# Loopback only: every listening socket on the announced port is 127.0.0.1 or ::1.
check_vnc_loopback_only() {
  local port hex listeners
  port=$(sed -n 's/^VNC: localhost port \([0-9]*\), password .*/\1/p' "$LOG")
  [ -n "$port" ] || fail "no VNC port announced"
  hex=$(printf '%04X' "$port")
  local tables=(/proc/net/tcp)
  [ -e /proc/net/tcp6 ] && tables+=(/proc/net/tcp6)
  listeners=$(awk -v h=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == h { print $2 }' "${tables[@]}")
  [ -n "$listeners" ] || fail "nothing listens on port $port"
  while read -r address; do
    case ${address%:*} in
      0100007F | 00000000000000000000000001000000) ;;
      *) fail "port $port listens on $address, not loopback" ;;
    esac
  done <<<"$listeners"
  # The handshake offers password authentication (2) and never none (1).
  exec 5<>"/dev/tcp/127.0.0.1/$port"
  head -c 12 <&5 | grep -q '^RFB 003' || fail "no VNC server on $port"
  printf 'RFB 003.008\n' >&5
  local types
  types=$(head -c 2 <&5 | od -An -tu1 | tr -s ' ')
  exec 5>&-
  [ "$types" = " 1 2" ] || fail "VNC offers security types:$types"
}

check_screenshot() {
  local shot size colours
  shot=$(sed -n 's/^Screenshot of the main window: //p' "$LOG")
  [ "$shot" = "$1/main-window.png" ] || fail "screenshot at $shot"
  size=$(identify -format '%m %wx%h' "$shot") || fail "the screenshot is no image"
  # The window itself (its form is 529 wide), not the whole screen.
  [[ $size == "PNG 529x"* ]] || fail "the screenshot is $size"
  colours=$(identify -format '%k' "$shot")
  [ "$colours" -gt 100 ] || fail "the screenshot looks empty ($colours colours)"
}

# Nothing but the script's own lines: no toolkit or server warnings on the way.
check_output_is_ours() {
  local line
  while IFS= read -r line; do
    case $line in
      "No display found: the program runs on a virtual X display (:"*") served by VNC on this machine only.") ;;
      "VNC: localhost port "*", password "????????) ;;
      "From another machine: ssh -L 5900:localhost:"*", then a VNC viewer to localhost:5900.") ;;
      "Screenshot of the main window: "*) ;;
      "Ctrl+C or closing the window (Kapat, Esc) ends the program, the display and the VNC server.") ;;
      *" was open to other users (mode "*"); now "*", as it holds passwords.") ;;
      "") ;;
      *) fail "unexpected output: $line" ;;
    esac
  done <"$LOG"
}

# Everything the script started has ended, and its private folder is gone.
check_all_ended() {
  for _ in $(seq 100); do kill -0 "$SCRIPT_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$SCRIPT_PID" 2>/dev/null && fail "the script did not end"
  wait "$SCRIPT_PID" || true
  SCRIPT_PID=""
  for pid in $STARTED; do
    kill -0 "$pid" 2>/dev/null && fail "process $pid ($(cat /proc/"$pid"/comm 2>/dev/null)) outlived the script"
  done
  [ ! -e "$(dirname "$APP_XAUTH")" ] || fail "the private folder $(dirname "$APP_XAUTH") stayed"
  [ ! -e "/tmp/.X11-unix/X${APP_DISPLAY#:}" ] || fail "display $APP_DISPLAY stayed"
}

# 1. A run folder an earlier run left open; the window is closed with Esc.
RUN="$ROOT/open-run"
mkdir -m 755 "$RUN"
sqlite3 "$RUN/user.db" <"$(dirname "$START")/../userdb/user.sql"
chmod 644 "$RUN/user.db"
start_script "$RUN"
[ "$(stat -c %a "$RUN")" = 700 ] || fail "run folder mode $(stat -c %a "$RUN")"
[ "$(stat -c %a "$RUN/user.db")" = 600 ] || fail "user.db mode $(stat -c %a "$RUN/user.db")"
grep -qxF "$RUN/user.db was open to other users (mode 644); now 600, as it holds passwords." "$LOG" ||
  fail "the tightened table was not reported"
check_vnc_loopback_only
check_screenshot "$RUN"
window=$(DISPLAY=$APP_DISPLAY XAUTHORITY=$APP_XAUTH xdotool search --onlyvisible --pid "$APP_PID" | head -n 1)
# Esc closes the window on its key press, and the script then ends the display, so the key's
# release may find no server and xdotool fail: its status says nothing, the script's end does.
DISPLAY=$APP_DISPLAY XAUTHORITY=$APP_XAUTH xdotool windowfocus --sync "$window" key Escape || true
check_all_ended
check_output_is_ours

# 2. No run folder yet; Ctrl+C in the terminal (SIGINT to the foreground job's process group).
RUN="$ROOT/new-run"
start_script "$RUN"
[ "$(stat -c %a "$RUN")" = 700 ] || fail "new run folder mode $(stat -c %a "$RUN")"
[ "$(stat -c %a "$RUN/user.db")" = 600 ] || fail "new user.db mode $(stat -c %a "$RUN/user.db")"
grep -q 'was open to other users' "$LOG" && fail "reported a folder it made itself"
# Without a cookie the display refuses: other users of the machine cannot look in.
DISPLAY=$APP_DISPLAY XAUTHORITY=/dev/null xdotool getmouselocation >/dev/null 2>&1 &&
  fail "the display accepts clients without its cookie"
kill -INT -- "-$SCRIPT_PID"
check_all_ended
check_output_is_ours
echo PASS
