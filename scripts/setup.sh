#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages, only when missing), configures once and
# builds incrementally into build/. Sourced by run.sh and test.sh.
set -euo pipefail

KORVAN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KORVAN_BUILD="${KORVAN_BUILD:-$KORVAN_ROOT/build}"

korvan_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev   # Qt 6 Core, Gui, Widgets, PrintSupport, Test
  libgtest-dev libgmock-dev                   # GoogleTest for the logic tests
  fonts-liberation                            # metric twins of Courier New, Arial, Times New Roman
  xvfb xauth                                  # widget tests that need a real X server (middle-click paste)
  at-spi2-core dbus-daemon dbus-bin python3-pyatspi  # the menus as a screen reader reads them (AT-SPI)
  poppler-utils                               # pdftotext and pdfinfo: the print tests read the PDFs back
  libreoffice-writer-nogui                    # the RTF interop test: what LibreOffice reads in our saved copies
  desktop-file-utils appstream                # validate the desktop entry and the AppStream data
  dpkg-dev file                               # the Debian package: dpkg-shlibdeps for its dependencies
)

korvan_install_missing() {
  local missing=()
  for p in "${korvan_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

korvan_build() {
  korvan_install_missing
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$KORVAN_ROOT}"
  # With debug info ccache hashes the build folder too, so no two checkouts would share objects.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  if [ ! -f "$KORVAN_BUILD/build.ninja" ]; then
    local launcher=()
    # ccache is optional; when present, clones and worktrees share compiled objects.
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$KORVAN_ROOT" -B "$KORVAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVAN_WERROR=ON "${launcher[@]}"
  fi
  cmake --build "$KORVAN_BUILD" "$@"
}
