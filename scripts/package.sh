#!/usr/bin/env bash
# Builds the Debian package korvelant_<version>_amd64.deb into the top of the tree: a release build
# with Debian's hardening flags, packed by CPack, its dependencies computed by dpkg-shlibdeps.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=packages.sh
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}" dpkg-dev fakeroot

build=build-package
rm -rf "$build"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELANT_BUILD_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build"
(cd "$build" && cpack -G DEB)
rm -f korvelant_*.deb
cp "$build"/korvelant_*.deb .
ls korvelant_*.deb
