#!/bin/sh
# Builds the whole test suite with sanitizers (g++) and runs it; any report fails its test.
#   ./scripts/sanitize.sh           AddressSanitizer + UndefinedBehaviorSanitizer
#                                   (-fno-sanitize-recover=all) in build-asan/
#   ./scripts/sanitize.sh thread    ThreadSanitizer in build-tsan/: the runs convert several
#                                   photos at once on their workers
#   ./scripts/sanitize.sh all       both
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh ui
jobs="$(nproc 2>/dev/null || echo 2)"

address() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQL_SANITIZE=ON -DQL_WERROR=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  (cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$jobs")
}

thread() {
  # RelWithDebInfo: the photos of the run tests are real, and a debug build under
  # ThreadSanitizer would take minutes for them.
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQL_SANITIZE_THREAD=ON -DQL_WERROR=ON >/dev/null
  cmake --build build-tsan -j "$jobs"
  (cd build-tsan &&
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/../cmake/tsan_suppressions.txt" \
      ctest --output-on-failure -j "$jobs")
}

case "${1:-address}" in
  address) address ;;
  thread) thread ;;
  all) address && thread ;;
  *) echo "usage: $0 [address|thread|all]" >&2; exit 2 ;;
esac
