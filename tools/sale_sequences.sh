#!/usr/bin/env bash
# A longer run of the random cashier sequences than CI makes:
#   tools/sale_sequences.sh SEEDS [FIRST_SEED] [STEPS] [BUILD_DIR]
# runs SEEDS seeds from FIRST_SEED (default 1), STEPS steps each (default 200), against the
# build in BUILD_DIR (default build). A failing seed prints the seed, its steps so far and the
# problem; run that seed alone (SEEDS 1, FIRST_SEED it) to follow it.
set -euo pipefail
seeds=${1:?usage: $0 SEEDS [FIRST_SEED] [STEPS] [BUILD_DIR]}
first=${2:-1}
steps=${3:-200}
build=${4:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --build "$build" --target sale_sequence_test pos_make_db
# The template database every database test copies.
ctest --test-dir "$build" -R '^make_template_db$' --output-on-failure >/dev/null
export POS_SEQUENCE_SEEDS=$seeds POS_SEQUENCE_FIRST_SEED=$first POS_SEQUENCE_STEPS=$steps
export QT_QPA_PLATFORM=offscreen POS_SOURCE_DIR=$here
export POS_TEST_TEMPLATE_DB=$here/$build/test-template/template.db
export FIREBIRD_LOCK=$here/$build/firebird-lock POS_MAKE_DB=$here/$build/tools/pos_make_db
exec "$build/tests/returns/sale_sequence_test" -maxwarnings 0
