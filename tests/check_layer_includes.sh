#!/bin/sh
# Fails when a file of a layer includes a header of a layer it may not use (see
# docs/ARCHITECTURE.md), or when a file outside src/ui includes Qt.
#   tests/check_layer_includes.sh SRC_DIR
set -u
src="$1"
status=0
# layer: the folders its files may include
allowed() {
  case "$1" in
    platform) echo "platform" ;;
    model) echo "model platform" ;;
    exif) echo "exif model platform" ;;
    imaging) echo "imaging exif model platform" ;;
    html) echo "html model platform" ;;
    job) echo "job html imaging exif model platform" ;;
    settings) echo "settings job html imaging exif model platform" ;;
    cli) echo "cli settings job html imaging exif model platform" ;;
    ui) echo "ui settings job html imaging exif model platform" ;;
    *) echo "" ;;
  esac
}
for dir in "$src"/*/; do
  layer=$(basename "$dir")
  ok=$(allowed "$layer")
  if [ -z "$ok" ]; then
    echo "unknown layer: $layer (add it to $0 and to docs/ARCHITECTURE.md)"
    status=1
    continue
  fi
  for file in "$dir"*.h "$dir"*.cpp; do
    [ -f "$file" ] || continue
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
      case " $ok " in
        *" $included "*) ;;
        *) echo "$file includes $included/, which $layer may not use"; status=1 ;;
      esac
    done
    if [ "$layer" != ui ] && grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]' "$file"; then
      echo "$file includes Qt, which only ui may"
      status=1
    fi
  done
done
exit $status
