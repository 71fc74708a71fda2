#!/usr/bin/env bash
# A shop's day in small, longer than CI runs anything:
#   tools/host_session.sh DURATION [WORK_DIR] [BUILD_DIR]
# The host till (its connection.ini with an empty Ip, the database in a folder of its own that
# the Firebird server owns, as the README's "One till or several" sets a shop up) and two client
# tills (Ip 127.0.0.1), each the built program on an X display of its own (Xvfb with openbox;
# the host's screen is HOST_SCREEN, default 1366x768, the clients' 800x600 and 1366x768), sell
# for DURATION (seconds, or a number with s, m or h; at least 30m for a real session) with keys
# only (xdotool): scans, quantities, members, a hold and a recall, returns by receipt, payments
# in several tenders. The host makes backups from its backup window minutes apart; a client's
# connection to the server is cut while it is idle (ss -K on that connection alone); a client
# is killed with its payment window open and again right after Enter in it. At the end all
# three end with the main window's question, the host making its exit copy and automatic
# backup. Then every receipt a till was told was paid is looked up: stored once, with its lines
# and tenders, stock and members' values agreeing; each backup opens and holds the sales paid
# before it began; the exit copy and the automatic backup hold every sale.
# WORK_DIR (default: a new folder under /tmp) keeps the databases, the stations, the programs'
# output, screenshots of every window used (shots/) and report.txt. SEED (environment) repeats
# a session's choices. The exit status is 1 on any mismatch or any message the tills showed
# that the session did not expect. Needs root (the server's folder, ss -K) and the Firebird
# server on 127.0.0.1:3050 (scripts/firebird-test-server.sh starts it; it is never stopped).
set -euo pipefail
duration=${1:?usage: $0 DURATION [WORK_DIR] [BUILD_DIR]}
case $duration in
  *h) seconds=$((${duration%h} * 3600)) ;;
  *m) seconds=$((${duration%m} * 60)) ;;
  *s) seconds=${duration%s} ;;
  *) seconds=$duration ;;
esac
work=${2:-$(mktemp -d /tmp/host-session-XXXXXX)}
build=${3:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
for tool in Xvfb openbox xdotool import ss; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
cmake --build "$build" -j3 --target shoppos pos_host_session
answers() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
answers || bash scripts/firebird-test-server.sh
seed=()
[[ -n ${SEED:-} ]] && seed=(--seed "$SEED")
exec "$build/tools/pos_host_session" --duration "$seconds" --work "$work" \
  --program "$build/src/app/shoppos" --host-screen "${HOST_SCREEN:-1366x768}" "${seed[@]}"
