#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program from there; checks the
# desktop entry and the AppStream data with their validators. Prints "N passed, N failed".
set -u
build="${1:?usage: install_check.sh BUILD_DIR}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
passed=0
failed=0
check() {  # check NAME COMMAND...
  local name="$1"; shift
  if out="$("$@" 2>&1)"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $name: $out"
  fi
}
check "install" cmake --install "$build" --prefix "$prefix"
check "installed korvan6 --version" bash -c "QT_QPA_PLATFORM=offscreen '$prefix/bin/korvan6' --version | grep -q '^Korvan6 '"
for f in bin/Preview bin/korvan6.manifest share/korvan6/help/contents.html \
         share/applications/korvan6.desktop share/metainfo/io.github.korvan6.Korvan6.metainfo.xml \
         share/icons/hicolor/scalable/apps/korvan6.svg share/man/man1/korvan6.1; do
  check "installed $f" test -s "$prefix/$f"
done
lib="$(ls "$prefix"/lib*/libBrinkey.so.* 2>/dev/null | head -1)"
check "installed libBrinkey.so" test -n "$lib"
named="$(sed -n 's/.*<file name="\([^"]*\)".*/\1/p' "$prefix/bin/korvan6.manifest" | head -1)"
check "the manifest names the installed library ($named)" test -f "$prefix/bin/$named"
# The installed program starts and keeps running from the prefix (stopped after a few seconds).
check "installed korvan6 starts" bash -c "cd '$prefix' && env QT_QPA_PLATFORM=offscreen HOME='$prefix' \
  XDG_CONFIG_HOME='$prefix/config' TMPDIR='$prefix' timeout 3 '$prefix/bin/korvan6' '$prefix/share/man/man1/korvan6.1'; [ \$? -eq 124 ]"
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/korvan6.desktop"
else
  echo "SKIP desktop-file-validate: not installed"
fi
if command -v appstreamcli >/dev/null; then
  check "appstreamcli validate" appstreamcli validate --no-net \
    "$prefix/share/metainfo/io.github.korvan6.Korvan6.metainfo.xml"
else
  echo "SKIP appstreamcli: not installed"
fi
# The Debian package: its files in the same layout, dependencies from dpkg-shlibdeps, and the
# program unpacked from it starts.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
  check "cpack builds the .deb" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$prefix/pkg"
  deb="$(ls "$prefix"/pkg/korvan6_*.deb 2>/dev/null | head -1)"
  check "a .deb was made" test -n "$deb"
  if [ -n "$deb" ]; then
    listing="$(dpkg-deb -c "$deb")"
    for f in usr/bin/korvan6 usr/bin/Preview usr/bin/korvan6.manifest usr/lib/libBrinkey.so.6 \
             usr/share/korvan6/help/contents.html usr/share/applications/korvan6.desktop \
             usr/share/metainfo/io.github.korvan6.Korvan6.metainfo.xml \
             usr/share/icons/hicolor/scalable/apps/korvan6.svg usr/share/man/man1/korvan6.1; do
      check "the .deb holds $f" grep -q " \./$f\( \|$\)" <<<"$listing"
    done
    check "the .deb depends on Qt 6" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6"
    check "unpack the .deb" dpkg-deb -x "$deb" "$prefix/unpacked"
    check "korvan6 from the .deb runs" bash -c "QT_QPA_PLATFORM=offscreen '$prefix/unpacked/usr/bin/korvan6' --version | grep -q '^Korvan6 '"
  fi
else
  echo "SKIP package: cpack or dpkg-deb missing"
fi
echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
