#!/usr/bin/env bash
# New random cashier sequences for as long as it is given, beyond the fixed seeds CI runs:
#   tools/sale_sequences.sh DURATION [FIRST_SEED] [STEPS] [BUILD_DIR]
# DURATION is seconds, or a number with s, m or h (30m); FIRST_SEED defaults to one taken from
# the clock, so each run tries seeds not tried before; STEPS per seed default to 200; BUILD_DIR
# to build. JOBS (environment, default 2) seeds run at once. Every failing seed is printed with
# its problem, its steps and a row for the regression table of tests/returns/sale_sequence_test.cpp;
# SEQUENCES=memberSequences (environment) runs the member's work in place of the cashier's;
# run it alone with POS_SEQUENCE_TRACE=1 (below) to follow it step by step. Seeds that end as
# expected failures at a fault whose switch in the test is on are counted by fault. The exit
# status is 1 when a seed failed.
set -euo pipefail
duration=${1:?usage: $0 DURATION [FIRST_SEED] [STEPS] [BUILD_DIR]}
case $duration in
  *h) seconds=$((${duration%h} * 3600)) ;;
  *m) seconds=$((${duration%m} * 60)) ;;
  *s) seconds=${duration%s} ;;
  *) seconds=$duration ;;
esac
first=${2:-$(( $(date +%s) % 1000000 * 100 + 1000 ))}
steps=${3:-200}
build=${4:-build}
parallel=${JOBS:-2}
function=${SEQUENCES:-randomSequences}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --build "$build" -j3 --target sale_sequence_test pos_make_db
# The template database every database test copies.
ctest --test-dir "$build" -R '^make_template_db$' --output-on-failure >/dev/null
export QT_QPA_PLATFORM=offscreen POS_SOURCE_DIR=$here
export POS_TEST_TEMPLATE_DB=$here/$build/test-template/template.db
export FIREBIRD_LOCK=$here/$build/firebird-lock POS_MAKE_DB=$here/$build/tools/pos_make_db
export POS_SEQUENCE_SEEDS=1 POS_SEQUENCE_STEPS=$steps QTEST_FUNCTION_TIMEOUT=1800000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One seed in a process of its own, so that a crash names its seed.
run_seed() {
  local seed=$1
  if POS_SEQUENCE_FIRST_SEED=$seed "$build/tests/returns/sale_sequence_test" -maxwarnings 0 "$function" \
      >"$out/$seed.log" 2>&1; then
    # A seed that met a fault whose mend is not merged yet passes as an expected failure.
    if grep -q '^XFAIL' "$out/$seed.log"; then
      grep -m1 '^XFAIL' "$out/$seed.log" | sed 's/^XFAIL *: [^)]*) //' >"$out/$seed.open"
    fi
    rm -f "$out/$seed.log"
  else
    mv "$out/$seed.log" "$out/$seed.failed"
  fi
}

echo "seeds from $first, $steps steps each, for ${seconds}s, $parallel at once"
start=$(date +%s)
seed=$first
while (( $(date +%s) - start < seconds )); do
  while (( $(jobs -rp | wc -l) >= parallel )); do
    wait -n || true
  done
  run_seed "$seed" &
  seed=$((seed + 1))
done
wait
last=$((seed - 1))

failed=0
for log in "$out"/*.failed; do
  [[ -e $log ]] || continue
  failed=$((failed + 1))
  s=$(basename "$log" .failed)
  echo
  echo "== seed $s failed"
  if grep -q "seed $s, step" "$log"; then
    # The problem, then the steps taken.
    grep -A1 "seed $s, step" "$log" | sed -n 's/^QINFO *: [^)]*) //p; s/^steps: /steps: /p'
    step=$(grep -o "seed $s, step [0-9]*" "$log" | head -1 | awk '{print $4}')
    echo "regression row: {\"<what it found>\", $s, $step},"
  else
    echo "no problem reported (a crash or a hang?); the end of its output:"
    tail -n 25 "$log"
    echo "follow it: POS_SEQUENCE_TRACE=1 POS_SEQUENCE_SEEDS=1 POS_SEQUENCE_FIRST_SEED=$s" \
         "POS_SEQUENCE_STEPS=$steps $build/tests/returns/sale_sequence_test $function"
  fi
done
if compgen -G "$out/*.open" >/dev/null; then
  echo
  echo "seeds that met a fault whose mend is not merged yet (expected failures):"
  cat "$out"/*.open | sort | uniq -c
fi
echo
echo "seeds $first to $last ($((last - first + 1)) seeds, $steps steps each) in $(( $(date +%s) - start ))s:" \
     "$failed failed"
(( failed == 0 ))
