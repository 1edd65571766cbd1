#!/usr/bin/env bash
# Sets up everything (packages, build) and runs every test: the main build's tests, then the
# core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzzing
# run, then the Debian package's checks.
# Usage: scripts/test.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$top/scripts/setup.sh" "$top/build"

# On a fresh CI machine (root, nothing installed) install the build at its prefix (/usr/local),
# so the first-run tests can start the viewer without a profile on the installed default map
# directory, /usr/local/share/zarn/maps.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$top/build/CMakeCache.txt")
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] && [ ! -e "$prefix/share/zarn/maps/map.db" ]; then
  cmake --install "$top/build" >/dev/null
fi

status=0
# Every test waits on events, not on time, so one run decides: a test that fails under load
# is a fault to find, never run again.
ctest --test-dir "$top/build" -j"$jobs" --output-on-failure || status=1

# Sanitizer build of the core: no X needed, only the core tests.
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZARN_SANITIZE=ON \
      -DZARN_WITH_X=OFF -DZARN_BENCH=OFF
cmake --build "$top/build-asan" -j"$jobs" --target core_tests zarn-tool
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$top/build-asan" -j"$jobs" -L core --output-on-failure || status=1

# A short fuzzing run of every parser of outside input.
"$top/scripts/fuzz.sh" "${ZARN_FUZZ_SECONDS:-20}" || status=1

# The Debian package: built, checked by lintian, and (as root, where debootstrap and chroot
# work) installed and tried on a fresh Debian 12 root, which takes about a minute.
if deb=$("$top/scripts/package.sh"); then
  lintian --fail-on error "$deb" || status=1
  if [ "$(id -u)" -eq 0 ]; then
    "$top/scripts/package-check.sh" "$deb" || status=1
  fi
else
  status=1
fi

exit $status
