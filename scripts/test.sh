#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs the whole suite, checks the
# Debian package on this machine, then runs the unit and window tests again under the sanitizers. The
# exit code is that of the first failing pass.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=packages.sh
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# The test programs run side by side, each on its own temporary files and display.
jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then
  jobs=8
fi

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVELANT_BUILD_TESTS=ON
cmake --build build-tests

started=$SECONDS
set +e
(cd build-tests && ctest -j "$jobs" --output-on-failure)
status=$?
set -e
echo "Test pass: $((SECONDS - started)) s"

# The Debian package: built, checked by lintian, installed, started from its menu launcher and
# removed again. KORVELANT_PACKAGE_PASS=0 skips it.
if [ "${KORVELANT_PACKAGE_PASS:-1}" != 0 ]; then
  started=$SECONDS
  set +e
  tests/package/check-package.sh
  packaged=$?
  set -e
  echo "Package pass: $((SECONDS - started)) s"
  if [ "$status" -eq 0 ]; then
    status=$packaged
  fi
fi

# The unit and window tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# KORVELANT_SANITIZER_PASS=0 skips it.
if [ "${KORVELANT_SANITIZER_PASS:-1}" != 0 ]; then
  started=$SECONDS
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVELANT_BUILD_TESTS=ON -DKORVELANT_SANITIZE=ON
  cmake --build build-asan
  set +e
  # Full unwinding, so leaks inside Qt get whole stacks and the narrow suppressions can match them.
  (cd build-asan &&
    ASAN_OPTIONS=fast_unwind_on_malloc=0:detect_stack_use_after_return=1:strict_string_checks=1 \
    LSAN_OPTIONS="suppressions=$root/tests/reliability/lsan-suppressions.txt" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -j "$jobs" -L '^(unit|gui)$' --output-on-failure)
  sanitized=$?
  set -e
  echo "Sanitizer pass: $((SECONDS - started)) s"
  if [ "$status" -eq 0 ]; then
    status=$sanitized
  fi
fi
exit "$status"
