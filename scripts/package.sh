#!/bin/sh
# Builds a Release in build-package/ with Debian's hardening flags, makes the Debian package with
# CPack and checks it with lintian; the last line printed is the path of the .deb. Install it
# with:  sudo apt install ./build-package/quorvalinde_*.deb
set -eu
cd "$(dirname "$0")/.."
# dpkg-dev and file for CPack's dependency search (dpkg-shlibdeps), lintian for the check.
./scripts/install-deps.sh ui dpkg-dev file lintian
build="${QL_PACKAGE_BUILD_DIR:-build-package}"
jobs="$(nproc 2>/dev/null || echo 2)"

# The compiler and linker flags Debian builds its packages with, every hardening feature on:
# stack protector, _FORTIFY_SOURCE, format checks, PIE, read-only relocations bound at start.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

rm -f "$build"/quorvalinde_*.deb
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQL_BUILD_TESTS=OFF -DQL_DEBIAN_PACKAGE=ON \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$jobs"
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
deb="$(ls "$PWD/$build"/quorvalinde_*.deb)"

# No error and no warning; the informational tags are printed too.
lintian --info --display-info --fail-on error,warning "$deb" >&2
echo "$deb"
