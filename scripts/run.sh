#!/usr/bin/env bash
# Builds (installing what is missing) and starts the editor; a file, folder or pattern and a
# mode switch (/T, /B, /RTF, /SYSCOLOR) may follow.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
korvan_build --target korvan6
exec "$KORVAN_BUILD/korvan6" "$@"
