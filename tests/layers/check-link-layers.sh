#!/usr/bin/env bash
# Fails when a program folder's library calls into a folder it does not build on.
#
# The program's folders are stacked (base at the bottom, program at the top) and each library links
# only the folders below it. The whole program links all of them, so a call up the stack would still
# resolve there; this check reads the libraries' symbols instead. For every folder it takes the
# symbols its library needs and finds none of them defined by its own library or those below, and
# reports each one that a folder outside that set defines. A symbol defined nowhere (an entry point
# declared for a window built later) is no call up and is not reported.
#
# Usage: check-link-layers.sh BUILD_DIR LAYERS_FILE
#   LAYERS_FILE: one line a folder, "folder below1 below2 ..." (written by CMake).
set -euo pipefail
build=$1
layers=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folders=()
while read -r folder _; do
  folders+=("$folder")
  lib="$build/libkv_$folder.a"
  [ -f "$lib" ] || { echo "missing library $lib"; exit 1; }
  # Any definition lets a folder resolve the symbol itself; only strong ones count as another
  # folder's own code (weak ones are inline and template copies that every user makes).
  nm -g "$lib" 2>/dev/null | awk -v w="$work/$folder" '
    NF == 2 && $1 == "U" { print $2 > (w ".needs") }
    NF == 3 { print $3 > (w ".all"); if ($2 ~ /^[TDBR]$/) print $3 > (w ".strong") }'
  for f in needs all strong; do sort -u -o "$work/$folder.$f" "$work/$folder.$f" 2>/dev/null || : >"$work/$folder.$f"; done
done <"$layers"

status=0
while read -r folder below; do
  sort -u "$work/$folder.all" $(for b in $below; do echo "$work/$b.all"; done) >"$work/resolved"
  comm -23 "$work/$folder.needs" "$work/resolved" >"$work/open"
  for other in "${folders[@]}"; do
    [ "$other" = "$folder" ] && continue
    case " $below " in *" $other "*) continue ;; esac
    calls=$(comm -12 "$work/open" "$work/$other.strong")
    if [ -n "$calls" ]; then
      echo "$folder calls into $other, which it does not build on:"
      printf '%s\n' "$calls" | c++filt | sed 's/^/    /'
      status=1
    fi
  done
done <"$layers"
[ $status -eq 0 ] && echo "${#folders[@]} folders: no call runs up"
exit $status
