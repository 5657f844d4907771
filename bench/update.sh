#!/bin/sh
# Update runs against the first run, on real photographs.
#   ./bench/update.sh [count of photos ...]      (default 200)
# Builds the CLI in Release into build-bench/, makes the twenty 12-megapixel photos of
# bench/gallery.sh once (bench/gallery-photos.sh) and links them under as many names as asked
# into build-bench/update-photos/<count>/. For each count it prints, for a gallery made with
# --update (800 × 600 copies and 140 × 140 thumbnails at quality 85, EXIF on, a worker per
# processor): the first run into an empty folder, a re-run with nothing changed, and a re-run
# after one photo was replaced, each the best of three, and the no-op re-run as a share of the
# first run. Last, what flushing a photo's two outputs to the disk before their rename costs
# (ql_flush_cost over the gallery just made).
set -eu
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- 200
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQL_BUILD_BENCH=ON -DQL_BUILD_UI=OFF \
  -DQL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target quorvalinde-cli ql_flush_cost >/dev/null
./bench/gallery-photos.sh 20
cli="$PWD/build-bench/src/cli/quorvalinde-cli"
photos="$PWD/build-bench/gallery-photos/12mp"
work="$PWD/build-bench/update-photos"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
# One update run of folder $1 into $2, in ms.
run_ms() {
  start=$(now_ms)
  "$cli" --update -y -i "$1" -o "$2" --max-width 800 --max-height 600 --thumb-size 140 --quality 85 \
    --thumb-quality 85 --filter 5 >"$work/cli.log" 2>&1
  echo $(( $(now_ms) - start ))
}

for count in "$@"; do
  in="$work/$count"
  out="$work/out-$count"
  rm -rf "$in"
  mkdir -p "$in"
  i=0
  while [ "$i" -lt "$count" ]; do
    ln "$photos/$(printf 'photo%02d.jpg' $(( i % 20 )))" "$in/$(printf 'img%04d.jpg' "$i")"
    i=$((i + 1))
  done
  first=""
  noop=""
  for _ in 1 2 3; do
    rm -rf "$out"
    first=$(min "$first" "$(run_ms "$in" "$out")")
  done
  for _ in 1 2 3; do noop=$(min "$noop" "$(run_ms "$in" "$out")"); done
  summary=$(cat "$work/cli.log" | tail -1)
  changed=""
  for _ in 1 2 3; do
    # A copy under the same name: a new file with a new modification time.
    cp --remove-destination "$photos/photo00.jpg" "$in/img0000.jpg"
    changed=$(min "$changed" "$(run_ms "$in" "$out")")
  done
  echo "== $count photos of 12 MP"
  echo "first run:                 $first ms"
  echo "re-run, nothing changed:   $noop ms   ($(awk -v a="$noop" -v b="$first" 'BEGIN { printf "%.2f", 100 * a / b }') % of the first run)"
  echo "  $summary"
  echo "re-run, one photo changed: $changed ms"
done
echo "== flushing the outputs before their rename"
./build-bench/bench/ql_flush_cost "$work/out-$1" "$work/flush-scratch"
rm -rf "$work/flush-scratch"
