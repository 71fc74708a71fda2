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
# The logic tests' sanitizer build runs beside the tests, at a lower priority: most tests wait on
# windows, timers and the database and leave processors idle. Its output is shown when it fails.
logic_tests=$(cd build && ctest -N -L logic | sed -n 's/^ *Test *#[0-9]*: //p')
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPOS_SANITIZE=ON >/dev/null
# shellcheck disable=SC2086
nice -n 10 cmake --build build-asan -j "$(nproc)" --target $logic_tests >build-asan/build.log 2>&1 &
asan_build=$!
tests_status=0
(cd build && ctest -j "$(nproc)" --output-on-failure --timeout 900) || tests_status=$?
asan_status=0
wait "$asan_build" || asan_status=$?
[ "$tests_status" = 0 ] || exit "$tests_status"
if [ "$asan_status" != 0 ]; then
  cat build-asan/build.log
  exit "$asan_status"
fi

echo "== logic tests with address and undefined-behaviour sanitizers"
cd build-asan
ctest -j "$(nproc)" -L logic --output-on-failure
