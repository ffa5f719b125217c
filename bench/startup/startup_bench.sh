#!/usr/bin/env bash
# Time from exec to the first visible window, and peak resident memory, for the
# program and for a bare Qt window of the same size, alternated in one run.
# usage: startup_bench.sh PROGRAM BARE_WINDOW [RUNS]
set -euo pipefail
PROGRAM=$(readlink -f "$1"); BARE=$(readlink -f "$2"); RUNS=${3:-15}
SQL=$(dirname "$(readlink -f "$0")")/../../users/user.sql

ROOT=$(mktemp -d)
mkfifo "$ROOT/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ROOT/display" >/dev/null 2>&1 & XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$ROOT"' EXIT
read -r -t 20 n <"$ROOT/display"
export DISPLAY=:$n
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$ROOT/bin" "$ROOT/work"
cp "$PROGRAM" "$ROOT/bin/VelnorSet"
sqlite3 "$ROOT/work/user.db" < "$SQL"
sqlite3 "$ROOT/work/user.db" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100)
  INSERT INTO user SELECT printf('TR%010d', i), 'p', 'm' FROM n;"
# One run first makes the settings file, so every measured run finds it.
(cd "$ROOT/work" && exec "$ROOT/bin/VelnorSet") & first=$!
sleep 2; kill $first 2>/dev/null; wait $first 2>/dev/null || true

# $1 command, $2 window title; prints "milliseconds kilobytes"
measure() {
  local start end pid
  start=$(date +%s%N)
  (cd "$ROOT/work" && exec /usr/bin/time -f %M -o "$ROOT/rss" "$1") & pid=$!
  # a tight poll: xdotool's own --sync waits half a second between looks
  until xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do :; done
  end=$(date +%s%N)
  # /usr/bin/time is the process started here; the program is its only child
  kill -TERM $(ps -o pid= --ppid "$pid") 2>/dev/null || true
  wait $pid 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $(tail -n1 "$ROOT/rss")"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: > "$ROOT/prog"; : > "$ROOT/bare"
for _ in $(seq "$RUNS"); do
  measure "$ROOT/bin/VelnorSet" "^Morvast Velnor" >> "$ROOT/prog"
  measure "$BARE" "^Bare window" >> "$ROOT/bare"
done
pt=$(cut -d' ' -f1 "$ROOT/prog" | median); pm=$(cut -d' ' -f2 "$ROOT/prog" | median)
bt=$(cut -d' ' -f1 "$ROOT/bare" | median); bm=$(cut -d' ' -f2 "$ROOT/bare" | median)
printf '%-12s %10s %12s\n' "" "ms (median)" "peak KiB"
printf '%-12s %10s %12s\n' "VelnorSet" "$pt" "$pm" "bare window" "$bt" "$bm"
awk -v a="$pt" -v b="$bt" -v c="$pm" -v e="$bm" 'BEGIN {printf "ratio: time %.3f, memory %.3f (%d runs each)\n", a/b, c/e, '"$RUNS"'}'
