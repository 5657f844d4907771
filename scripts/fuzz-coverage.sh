#!/bin/sh
# Line and branch coverage of the fuzz corpora: builds every <target>_replay program with clang's
# source-based coverage into build-cov/, replays the seeds of fuzz/corpus/<target>/ together with
# what fuzzing found in build-fuzz/corpus/<target>/ (when present), and prints for each target the
# coverage of the source files it is there to exercise.
#   ./scripts/fuzz-coverage.sh [target...]
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh clang llvm-14
cmake -S . -B build-cov -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Debug \
  -DQL_BUILD_UI=OFF -DQL_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
targets="$*"
if [ -z "$targets" ]; then
  targets=$(ls fuzz/*_fuzzer.cpp | sed 's|fuzz/||; s|_fuzzer.cpp||')
fi
# shellcheck disable=SC2046
cmake --build build-cov -j "$(nproc 2>/dev/null || echo 2)" --target $(for t in $targets; do printf '%s_replay ' "$t"; done) >/dev/null

for t in $targets; do
  case "$t" in
    bmp) files="src/imaging/bmp_loader.cpp" ;;
    jpeg_decode) files="src/imaging/jpeg_codec.cpp src/imaging/jpeg_image.cpp" ;;
    exif_sections) files="src/exif/jpeg_sections.cpp src/exif/exif_directory.cpp src/exif/exif_date.cpp src/exif/byte_stream.cpp" ;;
    exif_writer) files="src/exif/exif_writer.cpp src/exif/jpeg_sections.cpp src/exif/exif_directory.cpp" ;;
    settings_reader) files="src/settings/settings_reader.cpp src/settings/settings_line_cursor.cpp src/settings/settings_writer.cpp src/platform/int_conversion.cpp" ;;
    macro_expansion) files="src/html/page_macros.cpp src/html/replace_macro.cpp src/html/comment_text.cpp src/html/html_escape.cpp" ;;
    resample) files="src/imaging/resample.cpp src/imaging/resample_fast.cpp src/imaging/resample_avx2.cpp src/imaging/resample_weights.cpp" ;;
    *) files="" ;;
  esac
  corpora="fuzz/corpus/$t"
  [ -d "build-fuzz/corpus/$t" ] && corpora="$corpora build-fuzz/corpus/$t"
  rm -f "build-cov/$t.profraw"
  # shellcheck disable=SC2086
  LLVM_PROFILE_FILE="build-cov/$t.profraw" "./build-cov/fuzz/${t}_replay" $corpora
  llvm-profdata-14 merge -sparse "build-cov/$t.profraw" -o "build-cov/$t.profdata"
  echo "== $t"
  # shellcheck disable=SC2086
  llvm-cov-14 report "build-cov/fuzz/${t}_replay" -instr-profile="build-cov/$t.profdata" \
    -show-region-summary=false -show-instantiation-summary=false $files
done
