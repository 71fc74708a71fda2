#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the embedded database in the
# station folder station/ of this checkout (created on first start, with data.db).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Only the program: the tests are built by scripts/test.sh.
scripts/build.sh build RelWithDebInfo shoppos
mkdir -p station
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual X display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" build/src/app/shoppos --home station "$@"
fi
exec build/src/app/shoppos --home station "$@"
