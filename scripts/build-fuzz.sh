#!/bin/sh
# Configures the clang libFuzzer build in build-fuzz/ (or $QL_FUZZ_BUILD_DIR) and builds the
# <name>_fuzzer binary of every fuzz/<name>_fuzzer.cpp (only those, not the test suite).
set -eu
cd "$(dirname "$0")/.."
build="${QL_FUZZ_BUILD_DIR:-build-fuzz}"
./scripts/install-deps.sh clang libclang-rt-14-dev
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQL_FUZZ=ON -DQL_BUILD_UI=OFF -DQL_BUILD_TESTS=ON >/dev/null
targets=$(ls fuzz/*_fuzzer.cpp | sed 's|fuzz/||; s|\.cpp$||')
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target $targets
