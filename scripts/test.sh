#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs the whole suite. The exit code
# is ctest's.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=packages.sh
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVELANT_BUILD_TESTS=ON
cmake --build build-tests

cd build-tests
set +e
ctest --output-on-failure
status=$?
set -e
exit "$status"
