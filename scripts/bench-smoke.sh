#!/usr/bin/env bash
# Runs every benchmark once on a tiny shop, in a few seconds each, so that the benchmarks keep
# building and running. Budgets are not judged (exit code 1 of a benchmark says a budget was
# exceeded, which a tiny shop on a busy machine may well do); a benchmark fails this run when it
# crashes, stops before its last line or reports a failed check ("FAILED: ...").
# Usage: bench-smoke.sh BENCH_BINARY_DIR WORK_DIR
set -uo pipefail

bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# The shop and every benchmark's copy of it (their folders follow the shop's) go into WORK_DIR.
export POS_BENCH_SHOP=$work/shop
size=(--items 3000 --members 400 --days 8 --lines 6000)
failed=0

run() {
  local name=$1
  shift
  local log=$work/$name.log start=$SECONDS rc
  "$bin/$name" "${size[@]}" "$@" >"$log" 2>&1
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

run pos_start_bench
run pos_sales_bench --rounds 20
run pos_checkout_bench --rounds 3 --copy "$work/checkout"
run pos_suppliers_bench --rounds 1
run pos_daily_bench --rounds 1 --copy "$work/daily"
run pos_purchase_bench --rounds 1
run pos_reports_bench --warm 1 --unfolded-days 5
run pos_history_bench --warm 1
run pos_members_bench --rounds 2
run pos_items_bench --rounds 1
run pos_stocktake_bench --rounds 1
run pos_member_balances_bench --rounds 2
run pos_import_bench --rounds 1
run pos_labels_bench --labels 20 --rounds 1
run pos_birthday_bench --rounds 2 --no-check
# These make their own small databases; the tills post through the server on loopback.
run pos_tills_bench --tills 2 --sales 5 --dir "$work/tills"
run pos_csv_import_bench --megabytes 1 --dir "$work/csv"

[ "$failed" -eq 0 ] || exit 1
rm -rf "$work"
