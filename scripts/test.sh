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
