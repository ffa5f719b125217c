#!/usr/bin/env bash
# Time from exec to the first visible window, and peak resident memory, for the
# program and for a bare Qt window of the same size, alternated in one run.
# usage: startup_bench.sh PROGRAM BARE_WINDOW [RUNS]
set -euo pipefail
PROGRAM=$(readlink -f "$1"); BARE=$(readlink -f "$2"); RUNS=${3:-15}
SQL=$(dirname "$(readlink -f "$0")")/../../users/user.sql

ROOT=$(mktemp -d)
for n in $(seq 150 199); do [ -e "/tmp/.X11-unix/X$n" ] || { d=:$n; break; }; done
Xvfb "$d" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$ROOT"' EXIT
export DISPLAY=$d
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$ROOT/bin" "$ROOT/work"
cp "$PROGRAM" "$ROOT/bin/VelnorSet"
sqlite3 "$ROOT/work/user.db" < "$SQL"
sqlite3 "$ROOT/work/user.db" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100)
  INSERT INTO user SELECT printf('TR%010d', i), 'p', 'm' FROM n;"
"$ROOT/bin/VelnorSet" & sleep 2; kill $! 2>/dev/null; wait 2>/dev/null || true # settings file made once

# $1 command, $2 window title; prints "milliseconds kilobytes"
measure() {
  local start end pid
  start=$(date +%s%N)
  (cd "$ROOT/work" && exec /usr/bin/time -f %M -o "$ROOT/rss" "$1") & pid=$!
  xdotool search --sync --onlyvisible --name "$2" >/dev/null
  end=$(date +%s%N)
  pkill -TERM -f "^$1\$" 2>/dev/null || true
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
