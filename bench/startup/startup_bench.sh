#!/usr/bin/env bash
# Time from exec to the first mapped window, and peak resident memory, of the
# program with an empty user table and with 100,000 users, beside the toolkit's
# floor (a dialog of the same size with one label and one edit box, and the same
# dialog without text), all in one run under one Xvfb, the order turning each round.
# Wall-clock figures on a shared machine are noisy: read the medians and the
# ratios, which compare runs made moments apart. --instructions counts, under
# callgrind, the instructions from exec to the first paint instead: figures that
# do not depend on the machine's load.
# usage: startup_bench.sh [--instructions] BUILD_DIR [RUNS] [USERS]
set -euo pipefail
MODE=time
[ "${1:-}" = "--instructions" ] && { MODE=instructions; shift; }
BUILD=$(readlink -f "$1"); USERS=${3:-100000}
RUNS=${2:-15}; [ $MODE = instructions ] && RUNS=${2:-1}
SQL=$(dirname "$(readlink -f "$0")")/../../userdb/user.sql
WATCH=$BUILD/bench/startup/map_watch
FLOOR=$BUILD/bench/startup/floor_dialog

ROOT=$(mktemp -d)
XVFB=""
cleanup() {
  if [ -n "$XVFB" ]; then kill "$XVFB" 2>/dev/null; wait "$XVFB" 2>/dev/null; fi
  rm -rf "$ROOT"
}
trap cleanup EXIT
mkfifo "$ROOT/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ROOT/display" >/dev/null 2>&1 & XVFB=$!
read -r -t 20 n <"$ROOT/display"
export DISPLAY=:$n XDG_RUNTIME_DIR=$ROOT

# Two working folders, each with the program beside its settings file.
for case in empty many; do
  mkdir -p "$ROOT/$case"
  cp "$BUILD/app/VelnorSet" "$ROOT/$case/VelnorSet"
  sqlite3 "$ROOT/$case/user.db" < "$SQL"
  # One run first makes the settings file, so every measured run finds it.
  (cd "$ROOT/$case" && "$WATCH" "Morvast Velnor" ./VelnorSet >/dev/null)
done
sqlite3 "$ROOT/many/user.db" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<$USERS)
  INSERT INTO user SELECT printf('TR%010d', i), 'p', 'm' FROM n;"

# $1 title prefix, then the command; prints "milliseconds kilobytes" or "instructions kilobytes"
watch() {
  local title=$1; shift
  if [ $MODE = time ]; then
    "$WATCH" "$title" "$@" | cut -d' ' -f1,2
    return
  fi
  local out=$ROOT/callgrind figures pid
  # valgrind is slow: the first paint follows the map by a good while
  figures=$("$WATCH" --settle 4000 "$title" valgrind --tool=callgrind --callgrind-out-file="$out.%p" "$@" 2>/dev/null)
  pid=${figures##* }
  echo "$(sed -n 's/^summary: //p' "$out.$pid") $(cut -d' ' -f2 <<<"$figures")"
  rm -f "$out".*
}
names=(empty many floor notext)
run() {
  case $1 in
    empty) (cd "$ROOT/empty" && watch "Morvast Velnor" ./VelnorSet) ;;
    many) (cd "$ROOT/many" && watch "Morvast Velnor" ./VelnorSet) ;;
    floor) watch "Floor dialog" "$FLOOR" ;;
    notext) watch "Bare window" "$FLOOR" --no-text ;;
  esac
}
mkdir "$ROOT/figures"
for name in "${names[@]}"; do : > "$ROOT/figures/$name"; done
for round in $(seq "$RUNS"); do
  for i in 0 1 2 3; do
    name=${names[$(( (i + round) % 4 ))]}
    run "$name" >> "$ROOT/figures/$name"
  done
done

# median min max of column $2 of file $1
stats() { cut -d' ' -f"$2" "$1" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)], a[1], a[NR]}'; }
first="ms to map"; [ $MODE = instructions ] && first="instructions to paint"
printf '%-26s %30s %28s\n' "" "$first: med (min-max)" "peak KiB: med (min-max)"
label() {
  case $1 in
    empty) echo "VelnorSet, empty table" ;; many) echo "VelnorSet, $USERS users" ;;
    floor) echo "floor: label + edit box" ;; notext) echo "dialog without text" ;;
  esac
}
for name in "${names[@]}"; do
  read -r tm tlo thi < <(stats "$ROOT/figures/$name" 1)
  read -r mm mlo mhi < <(stats "$ROOT/figures/$name" 2)
  printf '%-26s %12s (%7s-%7s) %12s (%6s-%6s)\n' "$(label "$name")" "$tm" "$tlo" "$thi" "$mm" "$mlo" "$mhi"
  eval "t_$name=$tm m_$name=$mm"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "ratios of medians ($RUNS runs each):"
echo "  empty table / floor:  $MODE $(ratio "$t_empty" "$t_floor"), memory $(ratio "$m_empty" "$m_floor")"
echo "  $USERS users / floor: $MODE $(ratio "$t_many" "$t_floor"), memory $(ratio "$m_many" "$m_floor")"
echo "  $USERS users / empty: $MODE $(ratio "$t_many" "$t_empty"), memory $(ratio "$m_many" "$m_empty")"
echo "  floor / no text:      $MODE $(ratio "$t_floor" "$t_notext"), memory $(ratio "$m_floor" "$m_notext")"
[ $MODE = instructions ] && echo "  (memory under valgrind is valgrind's own; read memory from the timed run)"
true
