#!/usr/bin/env bash
# Sets up, builds and starts the program. The settings file is created beside the
# executable; the user table is used from run/, where an empty one is made once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p run
[ -f run/user.db ] || sqlite3 run/user.db < users/user.sql
cd run
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual X display (xvfb-run)."
  exec xvfb-run -a ../build/app/VelnorSet
fi
exec ../build/app/VelnorSet
