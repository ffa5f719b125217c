#!/usr/bin/env bash
# Installs what running needs, builds the program alone and starts it. The settings file is
# created beside the executable; the user table is used from run/, where an empty one is made once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --run
exec scripts/start.sh build/app/VelnorSet run
