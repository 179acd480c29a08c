#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/desktop/ostrel-transportation" "$@"
