#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for N seconds
# (default 60):  ./scripts/fuzz.sh [seconds] [target...]
# New inputs go to build-fuzz/corpus/<target>/, crashing inputs to build-fuzz/crashes/. A target
# that finds a crash does not stop the others; the command fails at the end, naming them.
# An input that takes longer than 25 s is reported as a hang.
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
failed=""
for t in $targets; do
  mkdir -p "build-fuzz/corpus/$t"
  echo "== $t: $seconds s"
  if ! ./build-fuzz/fuzz/"$t"_fuzzer -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -max_len=1048576 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t-" \
      "build-fuzz/corpus/$t" "fuzz/corpus/$t"; then
    failed="$failed $t"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz.sh: crashes or hangs in:$failed (inputs in build-fuzz/crashes/)" >&2
  exit 1
fi
