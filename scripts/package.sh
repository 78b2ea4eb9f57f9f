#!/usr/bin/env bash
# Builds the Debian package of Korvan6 (installing what the build needs first) into build/; the
# package's dependencies come from dpkg-shlibdeps.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
korvan_build --target korvan6
cd "$KORVAN_BUILD"
cpack -G DEB
ls -1 "$KORVAN_BUILD"/korvan6_*.deb
