#!/usr/bin/env bash
# Sets up, builds and starts the program. The settings file is created beside the
# executable; the user table is used from run/, where an empty one is made once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec scripts/start.sh build/app/VelnorSet run
