# A private X display for the scripts that show windows, sourced after they define fail.
start_display() {
  # The server picks a free display itself, so runs side by side never share one.
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 20 DISPLAY_NUM <"$fifo" || fail "Xvfb did not start"
  rm -f "$fifo"
  export DISPLAY=":$DISPLAY_NUM"
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && return; sleep 0.1; done
  fail "Xvfb did not answer"
}

# Waits until the command given succeeds, polling; after WAIT_SECONDS (a minute unless the script
# sets it), fails with $1. Every step of these scripts waits for what a key must cause (a window
# shown or gone, a file, a table or the screen changed), never for a length of time: the limit only
# ends a run that went wrong.
wait_until() {
  local what=$1; shift
  local deadline=$((SECONDS + ${WAIT_SECONDS:-60}))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what"
    sleep 0.05
  done
}
