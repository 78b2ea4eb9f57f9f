#!/usr/bin/env bash
# The floors of the house, checked on the sources: a file under a core/ folder is an algorithm
# (Qt Core only); it may include the standard library, Qt Core and other core/ headers, never a
# widget, a window or a command. Prints "N passed, N failed".
set -u
root="${1:?usage: floors_check.sh SOURCE_DIR [QTCORE_INCLUDE_DIR]}"
qtcore="${2:-$(dirname "$(find /usr/include -maxdepth 4 -type d -path '*qt6/QtCore' | head -1)")/QtCore}"
passed=0
failed=0
while IFS= read -r file; do
  bad=""
  while IFS= read -r inc; do
    case "$inc" in
      \"*\")
        path="${inc:1:${#inc}-2}"
        case "$path" in
          */core/*) ;;
          *) bad+=" $path" ;;
        esac ;;
      \<Q*\>)
        name="${inc:1:${#inc}-2}"
        [ -e "$qtcore/$name" ] || [ "${name%%/*}" = QtCore ] || bad+=" $name" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1/p' "$file")
  if [ -n "$bad" ]; then
    echo "FAIL ${file#$root/}: includes beyond the algorithms' floor:$bad"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done < <(find "$root" -path "$root/build*" -prune -o -path '*/core/*' \( -name '*.h' -o -name '*.cpp' \) -print | sort)
echo "floors: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
