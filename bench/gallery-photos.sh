#!/bin/sh
# The photographs of the gallery benchmarks, made once into build-bench/gallery-photos/:
#   ./bench/gallery-photos.sh [count of 12-megapixel photos, default 20]
# 12mp/photoNN.jpg (4000 × 3000) and six 24mp/largeNN.jpg (6000 × 4000), each an enlarged crop of
# a 2560 × 1600 photograph of a wallpaper package with a little luminance grain, quality 92,
# 4:2:0, baseline. Photos already there are kept.
set -eu
cd "$(dirname "$0")/.."
count="${1:-20}"
./scripts/install-deps.sh mate-backgrounds imagemagick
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
for i in 0 1 2 3 4 5; do
  n=$(( i % $# + 1 ))
  eval "src=\${$n}"
  make_photo "$src" 6000 4000 $(( i * 53 )) "$work/24mp/$(printf 'large%02d.jpg' "$i")"
done
