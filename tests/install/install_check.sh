#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs from there; checks the
# desktop entry and the AppStream data with their validators, and the Debian package with lintian.
# Prints "N passed, N failed".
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
# The editor's private files lie in lib/korvan6/ (the preview program, the manifest, the library);
# bin/ holds the command alone.
private="$(ls -d "$prefix"/lib*/korvan6 2>/dev/null | head -1)"
check "installed lib/korvan6/" test -n "$private"
check "bin/ holds korvan6 alone ($(ls "$prefix/bin" | tr '\n' ' '))" test "$(ls "$prefix/bin")" = korvan6
for f in bin/korvan6 "${private#"$prefix"/}/Preview" "${private#"$prefix"/}/korvan6.manifest" \
         share/korvan6/help/contents.html share/applications/korvan6.desktop \
         share/metainfo/io.github.korvan6.Korvan6.metainfo.xml share/icons/hicolor/scalable/apps/korvan6.svg \
         share/icons/hicolor/48x48/apps/korvan6.png share/man/man1/korvan6.1.gz \
         share/doc/korvan6/copyright share/doc/korvan6/changelog.gz; do
  check "installed $f" test -s "$prefix/$f"
done
check "installed libBrinkey.so" bash -c "ls '$private'/components/libBrinkey.so.* >/dev/null"
named="$(sed -n 's/.*<file name="\([^"]*\)".*/\1/p' "$private/korvan6.manifest" | head -1)"
check "the manifest names the installed library ($named)" test -f "$private/$named"
# Run as the package runs it: the prefix may be written here (as /usr may by root), yet the
# settings, the log and Preview.ini go to the user's folder only, and the editor finds its manifest
# (so it registers nothing in the machine store).
env_run=(env QT_QPA_PLATFORM=offscreen HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/config"
         KORVAN_MACHINE_DIR="$prefix/machine" TMPDIR="$prefix")
mkdir -p "$prefix/home"
printf 'one line to preview\n' > "$prefix/preview.txt"  # also the mark: nothing in the install folders is newer
check "installed korvan6 starts" bash -c "cd '$prefix' && $(printf '%q ' "${env_run[@]}") timeout 3 '$prefix/bin/korvan6' \
  '$prefix/share/doc/korvan6/copyright'; [ \$? -eq 124 ]"
check "installed korvan6 found its manifest (nothing registered)" test ! -e "$prefix/machine/registry.ini"
check "installed Preview runs and closes" "${env_run[@]}" KORVAN_PREVIEW_CLOSE_AFTER_MS=300 timeout 20 \
  "$private/Preview" "$prefix/preview.txt"
check "Preview.ini is in the user's folder" test -s "$prefix/config/Korvan6/Preview.ini"
written="$(find "$prefix/bin" "$private" -newer "$prefix/preview.txt" -o -name '*.ini' -o -name '*.log' | head -5)"
check "nothing written into the install folders ($written)" test -z "$written"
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
# The Debian package: its files in the same layout, dependencies from dpkg-shlibdeps, the program
# unpacked from it starts, and lintian finds no error and no warning in it.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
  check "cpack builds the .deb" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$prefix/pkg"
  deb="$(ls "$prefix"/pkg/korvan6_*.deb 2>/dev/null | head -1)"
  check "a .deb was made" test -n "$deb"
  if [ -n "$deb" ]; then
    listing="$(dpkg-deb -c "$deb")"
    for f in usr/bin/korvan6 usr/lib/korvan6/Preview usr/lib/korvan6/korvan6.manifest usr/lib/korvan6/components/libBrinkey.so.6 \
             usr/share/korvan6/help/contents.html usr/share/applications/korvan6.desktop \
             usr/share/metainfo/io.github.korvan6.Korvan6.metainfo.xml \
             usr/share/icons/hicolor/scalable/apps/korvan6.svg usr/share/man/man1/korvan6.1.gz \
             usr/share/doc/korvan6/copyright usr/share/doc/korvan6/changelog.gz; do
      check "the .deb holds $f" grep -q " \./$f\( \|$\)" <<<"$listing"
    done
    check "the .deb has nothing in usr/bin but korvan6" \
      test -z "$(grep -o ' \./usr/bin/[^ ]\+' <<<"$listing" | grep -v ' \./usr/bin/korvan6$')"
    check "the .deb depends on Qt 6" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6"
    check "unpack the .deb" dpkg-deb -x "$deb" "$prefix/unpacked"
    check "korvan6 from the .deb runs" bash -c "QT_QPA_PLATFORM=offscreen '$prefix/unpacked/usr/bin/korvan6' --version | grep -q '^Korvan6 '"
    if command -v lintian >/dev/null; then
      check "lintian: no error, no warning" bash -c "out=\$(lintian --fail-on error,warning '$deb' 2>&1) || { echo \"\$out\"; exit 1; }
        ! grep '^[EW]: ' <<<\"\$out\""
    else
      echo "SKIP lintian: not installed"
    fi
  fi
else
  echo "SKIP package: cpack or dpkg-deb missing"
fi
echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
