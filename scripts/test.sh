#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
echo "== format check"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "== build"
scripts/build.sh build
echo "== tests"
cd build
ctest -j "$(nproc)" --output-on-failure --timeout 900

echo "== logic tests with address and undefined-behaviour sanitizers"
cd ..
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPOS_SANITIZE=ON >/dev/null
logic_tests=$(cd build && ctest -N -L logic | sed -n 's/^ *Test *#[0-9]*: //p')
# shellcheck disable=SC2086
cmake --build build-asan -j "$(nproc)" --target $logic_tests
cd build-asan
ctest -j "$(nproc)" -L logic --output-on-failure
