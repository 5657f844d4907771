#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for N seconds
# (default 60):  ./scripts/fuzz.sh [seconds] [target...]
# New inputs go to build-fuzz/corpus/<target>/, crashing inputs to build-fuzz/crashes/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
./scripts/build-fuzz.sh
targets="$*"
if [ -z "$targets" ]; then
  targets=$(ls fuzz/*_fuzzer.cpp 2>/dev/null | sed 's|fuzz/||; s|_fuzzer.cpp||')
fi
mkdir -p build-fuzz/crashes
for t in $targets; do
  mkdir -p "build-fuzz/corpus/$t"
  echo "== $t: $seconds s"
  ./build-fuzz/fuzz/"$t"_fuzzer -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="build-fuzz/crashes/$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t"
done
