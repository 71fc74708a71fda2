#!/usr/bin/env bash
# Configures and builds the program and its tests. Usage: scripts/build.sh [BUILD_DIR] [BUILD_TYPE] [TARGET]
# With TARGET (such as shoppos) only that target and what it needs are built.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
build_type=${2:-RelWithDebInfo}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
target=()
[ -z "${3:-}" ] || target=(--target "$3")
cmake --build "$build_dir" -j "$(nproc)" "${target[@]}"
