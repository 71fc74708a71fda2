#!/usr/bin/env bash
# A longer run of the two-till sequences than CI makes:
#   tools/two_till_sequences.sh SEEDS [FIRST_SEED] [ROUNDS] [BUILD_DIR]
# runs SEEDS seeds from FIRST_SEED (default 1), ROUNDS rounds each (default 60), against the
# build in BUILD_DIR (default build): each seed through the Firebird server on 127.0.0.1:3050
# (started when it is not running; never stopped), then on a server of the test's own that is
# killed and started again now and then (as root; skipped otherwise). Each seed runs in a
# process of its own: Qt 6.4's test watchdog (300 s, QTEST_FUNCTION_TIMEOUT) is mostly not
# started again between the rows of a test function, so seeds sharing a process share its 300 s,
# and the seed running when they are up is stopped as if it hung. A passing seed prints a line
# with its time; a failing one prints the seed, its rounds so far and the problem; run that seed
# alone (SEEDS 1, FIRST_SEED it) to follow it. The exit status is 1 when a seed failed.
set -euo pipefail
seeds=${1:?usage: $0 SEEDS [FIRST_SEED] [ROUNDS] [BUILD_DIR]}
first=${2:-1}
rounds=${3:-60}
build=${4:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --build "$build" --target two_tills_sequences_test pos_make_db
# The template database every database test copies, and the server.
ctest --test-dir "$build" -R '^(make_template_db|start_firebird_server)$' --output-on-failure >/dev/null
export POS_TWO_TILLS_SEEDS=1 POS_TWO_TILLS_SERVER_SEEDS=1 POS_TWO_TILLS_ROUNDS=$rounds
export QT_QPA_PLATFORM=offscreen POS_SOURCE_DIR=$here TMPDIR=/dev/shm
export POS_TEST_TEMPLATE_DB=$here/$build/test-template/template.db
export FIREBIRD_LOCK=$here/$build/firebird-lock POS_MAKE_DB=$here/$build/tools/pos_make_db
log=$(mktemp)
trap 'rm -f "$log"' EXIT

failed=0
last=$((first + seeds - 1))
for ((seed = first; seed <= last; ++seed)); do
  start=$(date +%s)
  if POS_TWO_TILLS_FIRST_SEED=$seed "$build/tests/statistics/tills/two_tills_sequences_test" -maxwarnings 0 \
      >"$log" 2>&1; then
    echo "$(sed -n "s/^QINFO *: [^)]*) \(seed $seed: .*\)/\1/p" "$log" | paste -sd ';'), $(($(date +%s) - start)) s"
  else
    failed=$((failed + 1))
    echo "== seed $seed failed after $(($(date +%s) - start)) s:"
    cat "$log"
  fi
done
echo "seeds $first to $last, $rounds rounds each: $failed failed"
((failed == 0))
