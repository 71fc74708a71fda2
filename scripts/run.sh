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
  # A program of windows started where no screen shows them would only sit and wait.
  cat >&2 <<EOF
The program is built (build/src/app/shoppos) but not started: no display is set (DISPLAY or
WAYLAND_DISPLAY), so its windows could not be seen. Run scripts/run.sh in a desktop session,
or over ssh -X from one.
EOF
  exit 1
fi
exec build/src/app/shoppos --home station "$@"
