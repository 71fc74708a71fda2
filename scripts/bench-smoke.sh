#!/usr/bin/env bash
# Runs every benchmark once on a tiny shop, in a few seconds each, so that the benchmarks keep
# building and running. Budgets are not judged (exit code 1 of a benchmark says a budget was
# exceeded, which a tiny shop on a busy machine may well do); a benchmark fails this run when it
# crashes, stops before its last line, reports a failed check ("FAILED: ...") or leaves a
# database holding a transaction rolled back or never ended (left_running).
# Usage: bench-smoke.sh BENCH_BINARY_DIR WORK_DIR [NAME]
#   without NAME: every benchmark, one after another;
#   NAME shop: makes the tiny shop in WORK_DIR/shop (running pos_start_bench on it);
#   NAME a benchmark: that one alone in a folder of its own (so CTest runs them side by side),
#   on a copy of the shop made by "shop" unless it makes its own databases;
#   --list: the benchmarks that run on the shop; --list-own: those that make their own databases.
set -uo pipefail

# The benchmarks and their options: "own" ones make their own databases (in WORK_DIR/NAME).
benchmarks=(
  "pos_sales_bench --rounds 20"
  "pos_checkout_bench --rounds 3 --copy @WORK@/checkout"
  "pos_suppliers_bench --rounds 1"
  "pos_daily_bench --rounds 1 --copy @WORK@/daily"
  "pos_purchase_bench --rounds 1"
  "pos_reports_bench --warm 1 --unfolded-days 5"
  "pos_history_bench --warm 1"
  "pos_members_bench --rounds 2"
  "pos_items_bench --rounds 1"
  "pos_stocktake_bench --rounds 1"
  "pos_member_balances_bench --rounds 2"
  "pos_import_bench --rounds 1"
  "pos_labels_bench --labels 20 --rounds 1"
  "pos_birthday_bench --rounds 2 --no-check"
  "pos_fill_bench --rounds 1"
  # The tills post through the server on loopback.
  "own pos_tills_bench --tills 2 --sales 5 --dir @WORK@/tills"
  "own pos_csv_import_bench --megabytes 1 --shop-lines 20000 --dir @WORK@/csv"
)

if [ "${1:-}" = --list ] || [ "${1:-}" = --list-own ]; then
  want=${1#--list}
  for b in "${benchmarks[@]}"; do
    # shellcheck disable=SC2086
    set -- $b
    if [ "$1" = own ]; then
      [ "$want" = -own ] && echo "$2"
    else
      [ -z "$want" ] && echo "$1"
    fi
  done
  exit 0
fi

bin=$1
work=$2
only=${3:-}
size=(--items 3000 --members 400 --days 8 --lines 6000)
failed=0

# run_in DIR NAME ARGS...: NAME with ARGS, its log and copies in DIR.
run_in() {
  local dir=$1 name=$2
  shift 2
  local log=$dir/$name.log start=$SECONDS rc
  "$bin/$name" "$@" >"$log" 2>&1
  rc=$?
  if [ "$rc" -gt 1 ] || grep -q '^FAILED' "$log" ||
    ! tail -n 1 "$log" | grep -qE '^(all budgets met|some budgets were exceeded)$'; then
    echo "$name FAILED (exit $rc):"
    tail -n 40 "$log"
    failed=1
  else
    echo "$name ran in $((SECONDS - start)) s (exit $rc)"
  fi
}

# left_running DIR: every database left in DIR is as a running shop is. After a few transactions
# there, the oldest interesting transaction must be next to the oldest active one: one rolled
# back with changes or never ended (in a copy, the one that took the backup lock) holds it back
# until the engine sweeps the whole file by itself, in the middle of later work.
left_running() {
  local file gap
  while IFS= read -r -d '' file; do
    gap=$(printf 'COMMIT;\nCOMMIT;\nCOMMIT;\nCOMMIT;\nSET LIST ON;\n%s\n' \
      'SELECT MON$OLDEST_ACTIVE - MON$OLDEST_TRANSACTION AS GAP FROM MON$DATABASE;' |
      isql-fb -q -user SYSDBA "$file" 2>&1 | awk '$1 == "GAP" { print $2 }')
    if ! [ "${gap:-x}" -le 1 ] 2>/dev/null; then
      echo "$file: a transaction was left rolled back or unended (oldest active minus oldest" \
        "interesting transaction: ${gap:-unknown})"
      failed=1
    fi
  done < <(find "$1" -name data.db -print0)
}

# benchmark DIR LINE: one line of the table above, run in DIR on the shop POS_BENCH_SHOP.
benchmark() {
  local dir=$1
  # shellcheck disable=SC2086
  set -- ${2//@WORK@/$dir}
  if [ "$1" = own ]; then
    shift
    run_in "$dir" "$@"
  else
    local name=$1
    shift
    run_in "$dir" "$name" "${size[@]}" "$@"
    left_running "$dir"
  fi
}

# The shop and every benchmark's copy of it (their folders follow the shop's).
if [ -z "$only" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  export POS_BENCH_SHOP=$work/shop
  run_in "$work" pos_start_bench "${size[@]}"
  left_running "$work"
  for b in "${benchmarks[@]}"; do
    benchmark "$work" "$b"
  done
  [ "$failed" -eq 0 ] || exit 1
  rm -rf "$work"
  exit 0
fi

if [ "$only" = shop ]; then
  rm -rf "$work"
  mkdir -p "$work"
  export POS_BENCH_SHOP=$work/shop
  run_in "$work" pos_start_bench "${size[@]}"
  left_running "$work"
  exit "$failed"
fi

line=
own=false
for b in "${benchmarks[@]}"; do
  # shellcheck disable=SC2086
  set -- $b
  if [ "$1" = own ]; then
    [ "$2" = "$only" ] && line=$b && own=true
  else
    [ "$1" = "$only" ] && line=$b
  fi
done
if [ -z "$line" ]; then
  echo "no benchmark $only" >&2
  exit 2
fi
dir=$work/$only
if ! $own && [ ! -d "$work/shop" ]; then
  echo "no shop in $work: run bench-smoke.sh $bin $work shop first" >&2
  exit 2
fi
rm -rf "$dir"
mkdir -p "$dir"
if ! $own; then
  # A copy of the closed shop of its own: the embedded engine opens a file in one process only.
  cp -a "$work/shop" "$dir/shop"
  export POS_BENCH_SHOP=$dir/shop
fi
benchmark "$dir" "$line"
[ "$failed" -eq 0 ] || exit 1
rm -rf "$dir"
