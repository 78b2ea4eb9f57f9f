#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
korvan_build
cd "$KORVAN_BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
