#!/bin/sh
# A gallery run against decoding alone, against ImageMagick and against vipsthumbnail, on real
# photographs.
#   ./bench/gallery.sh [count of 12-megapixel photos, default 20]
# Installs what it needs (a wallpaper package with 2560 × 1600 photographs, ImageMagick,
# libvips' tools, time), builds in Release into build-bench/, makes the photos once into
# build-bench/gallery-photos/ (12 MP = 4000 × 3000 and 24 MP = 6000 × 4000: crop, enlargement, a
# little luminance grain, quality 92, 4:2:0, baseline), then prints per photo: decoding alone on
# one thread, our CLI making the resized copy (800 × 600) and the thumbnail (140 × 140) at
# quality 85 with EXIF on, with a worker per processor and on one processor (taskset -c 0),
# ImageMagick and vipsthumbnail making the same two, the ratios, and our peak memory on the
# 24-megapixel photos with two workers.
set -eu
cd "$(dirname "$0")/.."
count="${1:-20}"
./scripts/install-deps.sh mate-backgrounds imagemagick libvips-tools time util-linux
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQL_BUILD_BENCH=ON -DQL_BUILD_UI=OFF \
  -DQL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target quorvalinde-cli ql_decode_only >/dev/null
cli="$PWD/build-bench/src/cli/quorvalinde-cli"
decode="$PWD/build-bench/bench/ql_decode_only"
convert=/usr/bin/convert-im6.q16
[ -x "$convert" ] || convert=/usr/bin/convert
cores=$(nproc 2>/dev/null || echo 2)

work="$PWD/build-bench/gallery-photos"
./bench/gallery-photos.sh "$count"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# One CLI run over a folder, EXIF on, both outputs at quality 85, in ms; "$@" goes in front.
ours_ms() {
  folder=$1
  shift
  rm -rf "$work/out"
  start=$(now_ms)
  "$@" "$cli" -y -i "$folder" -o "$work/out" --max-width 800 --max-height 600 --thumb-size 140 --quality 85 \
    --thumb-quality 85 --filter 5 >"$work/cli.log" 2>&1
  echo $(( $(now_ms) - start ))
}
imagemagick_ms() {
  mkdir -p "$work/im"
  start=$(now_ms)
  for f in "$1"/*.jpg; do
    "$convert" "$f" -filter Lanczos -resize 800x600 -quality 85 -write "$work/im/a.jpg" -resize 140x140 "$work/im/t.jpg"
  done
  echo $(( $(now_ms) - start ))
}
vips_ms() {
  mkdir -p "$work/vips"
  start=$(now_ms)
  for f in "$1"/*.jpg; do
    vipsthumbnail "$f" --size 800x600 -o "$work/vips/a.jpg[Q=85]"
    vipsthumbnail "$f" --size 140x140 -o "$work/vips/t.jpg[Q=85]"
  done
  echo $(( $(now_ms) - start ))
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
per() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.1f", t / n }'; }

# Decoding alone and our runs take turns, three times, and each keeps its best, so that a slow
# spell of a shared machine does not fall on one of them only.
for set in 12mp 24mp; do
  files=$(ls "$work/$set"/*.jpg | wc -l)
  dec=""
  all=""
  one=""
  for _ in 1 2 3; do
    dec=$(min "$dec" "$("$decode" "$work/$set"/*.jpg)")
    all=$(min "$all" "$(per "$(ours_ms "$work/$set")" "$files")")
    one=$(min "$one" "$(per "$(ours_ms "$work/$set" taskset -c 0)" "$files")")
  done
  im=$(per "$(imagemagick_ms "$work/$set")" "$files")
  vips=$(per "$(vips_ms "$work/$set")" "$files")
  echo "== $set, $files photos, ms per photo"
  echo "decode only, one thread:   $dec"
  echo "ours, $cores workers:           $all   (ours / decode $(ratio "$all" "$dec"))"
  echo "ours, one processor:       $one   (ours / decode $(ratio "$one" "$dec"); one -> $cores processors $(ratio "$one" "$all") x faster)"
  echo "ImageMagick:               $im   (ImageMagick / ours $(ratio "$im" "$all"))"
  echo "vipsthumbnail:             $vips   (vipsthumbnail / ours $(ratio "$vips" "$all"))"
done

peak_mb() {
  rm -rf "$work/out"
  kb=$(/usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1)
  echo $(( kb / 1024 ))
}
ours_mb=$(peak_mb "$cli" -y -j 2 -i "$work/24mp" -o "$work/out" --max-width 800 --max-height 600 \
  --thumb-size 140 --quality 85 --thumb-quality 85 --filter 5)
vips_mb=$(peak_mb vipsthumbnail "$work/24mp/large00.jpg" --size 800x600 -o "$work/vips/a.jpg[Q=85]")
im_mb=$(peak_mb "$convert" "$work/24mp/large00.jpg" -filter Lanczos -resize 800x600 -quality 85 \
  -write "$work/im/a.jpg" -resize 140x140 "$work/im/t.jpg")
echo "== peak memory, 24 MP photos (6000 × 4000, 69 MB of RGB each): ours with two workers $ours_mb MB," \
  "vipsthumbnail $vips_mb MB, ImageMagick $im_mb MB"
