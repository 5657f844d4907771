#!/bin/sh
# Set-up and tests in one: installs what is missing, builds, and runs every test; then builds
# the libFuzzer targets with clang and runs each for a few seconds (CTest's fuzz_smoke tests).
set -eu
cd "$(dirname "$0")/.."
jobs="$(nproc 2>/dev/null || echo 2)"
./scripts/install-deps.sh ui libimage-exiftool-perl clang libclang-rt-14-dev \
  chromium chromium-driver python3-selenium tidy man-db appstream
./scripts/build.sh
(cd build && ctest --output-on-failure -j "$jobs")
./scripts/build-fuzz.sh
cd build-fuzz
ctest --output-on-failure -j "$jobs" -R '^fuzz_smoke\.'
