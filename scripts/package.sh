#!/usr/bin/env bash
# Builds the Debian package of Korvan6 (installing what the build needs first) into build/; the
# package's dependencies come from dpkg-shlibdeps. `lintian build/korvan6_*.deb` checks it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# Everything the package holds: the editor, its preview program and button library, the
# compressed man page and changelog.
korvan_build --target korvan6 Preview Brinkey korvan_packed_docs
cd "$KORVAN_BUILD"
cpack -G DEB
ls -1 "$KORVAN_BUILD"/korvan6_*.deb
