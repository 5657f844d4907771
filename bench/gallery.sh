#!/bin/sh
# A gallery run against decoding alone and against ImageMagick, on real photographs.
#   ./bench/gallery.sh [count of 12-megapixel photos, default 20]
# Installs what it needs (a wallpaper package with 2560 × 1600 photographs, ImageMagick, time),
# builds in Release into build-bench/, makes the photos once into build-bench/gallery-photos/
# (12 MP = 4000 × 3000 and 24 MP = 6000 × 4000: crop, enlargement, a little luminance grain,
# quality 92, 4:2:0), then prints per image: decoding alone, our CLI making the resized copy
# (800 × 600) and the thumbnail (140 × 140) at quality 85 with EXIF on, ImageMagick making the
# same two, their ratios, and our peak memory on the 24-megapixel photos.
set -eu
cd "$(dirname "$0")/.."
count="${1:-20}"
./scripts/install-deps.sh mate-backgrounds imagemagick time
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQL_BUILD_BENCH=ON -DQL_BUILD_UI=OFF \
  -DQL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target quorvalinde-cli ql_decode_only >/dev/null
cli="$PWD/build-bench/src/cli/quorvalinde-cli"
decode="$PWD/build-bench/bench/ql_decode_only"
convert=/usr/bin/convert-im6.q16
[ -x "$convert" ] || convert=/usr/bin/convert

work="$PWD/build-bench/gallery-photos"
mkdir -p "$work/12mp" "$work/24mp"
# The 2560 × 1600 photographs of the wallpaper package, in name order.
set -- $(find /usr/share/backgrounds/mate -name '*.jpg' | sort | while read -r f; do
  [ "$("$convert" "$f" -format '%wx%h' info:)" = 2560x1600 ] && echo "$f"
done)
[ $# -gt 0 ] || { echo "no 2560x1600 photographs found" >&2; exit 1; }
# make SOURCE WIDTH HEIGHT OFFSET TARGET: an enlarged crop with grain on the luminance only.
make_photo() {
  [ -f "$5" ] && return 0
  "$convert" "$1" -resize "$2x$3^" -gravity center -extent "$2x$3" -roll "+$4+0" \
    -colorspace YCbCr -channel R -seed "$4" -attenuate 0.25 +noise Gaussian +channel -colorspace sRGB \
    -sampling-factor 2x2 -quality 92 "$5"
}
i=0
while [ "$i" -lt "$count" ]; do
  n=$(( i % $# + 1 ))
  eval "src=\${$n}"
  make_photo "$src" 4000 3000 $(( i * 37 )) "$work/12mp/$(printf 'photo%02d.jpg' "$i")"
  i=$((i + 1))
done
for i in 0 1 2; do
  n=$(( i % $# + 1 ))
  eval "src=\${$n}"
  make_photo "$src" 6000 4000 $(( i * 53 )) "$work/24mp/$(printf 'large%02d.jpg' "$i")"
done

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# One CLI run over a folder, EXIF on, both outputs at quality 85, in ms.
ours_ms() {
  rm -rf "$work/out"
  start=$(now_ms)
  "$cli" -y -i "$1" -o "$work/out" --max-width 800 --max-height 600 --thumb-size 140 --quality 85 \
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
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Decoding alone and our run take turns, three times, and each keeps its best, so that a slow
# spell of a shared machine does not fall on one of them only.
for set in 12mp 24mp; do
  files=$(ls "$work/$set"/*.jpg | wc -l)
  dec=""
  ours=""
  for _ in 1 2 3; do
    dec=$(min "$dec" "$("$decode" "$work/$set"/*.jpg)")
    ours=$(min "$ours" "$(awk -v t="$(ours_ms "$work/$set")" -v n="$files" 'BEGIN { printf "%.1f", t / n }')")
  done
  im=$(awk -v t="$(imagemagick_ms "$work/$set")" -v n="$files" 'BEGIN { printf "%.1f", t / n }')
  echo "== $set, $files photos, ms per image"
  echo "decode only:  $dec"
  echo "ours:         $ours   (ours / decode $(ratio "$ours" "$dec"))"
  echo "ImageMagick:  $im   (ImageMagick / ours $(ratio "$im" "$ours"), ImageMagick / decode $(ratio "$im" "$dec"))"
done

rm -rf "$work/out"
rss_kb=$(/usr/bin/time -f '%M' "$cli" -y -i "$work/24mp" -o "$work/out" --max-width 800 --max-height 600 \
  --thumb-size 140 --quality 85 --thumb-quality 85 --filter 5 2>&1 >/dev/null | tail -1)
rgb_kb=$(( 6000 * 4000 * 3 / 1024 ))
echo "== peak memory, 24 MP run: $(( rss_kb / 1024 )) MB against $(( rgb_kb / 1024 )) MB of decoded RGB" \
  "($(ratio "$rss_kb" "$rgb_kb") x)"
