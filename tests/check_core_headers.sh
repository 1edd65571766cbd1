#!/usr/bin/env bash
# Fails when any core source pulls in an X, Xt, Xpm or Motif header, directly or through
# another header. The compiler alone would not notice: X headers sit in /usr/include.
set -u
cxx=$1 sources=$2 includes=$3 top=$4
flags=(-std=c++20 -DZARN_INSTALL_DIR=\"/x\")
while read -r d; do [ -n "$d" ] && flags+=(-I"$d"); done < "$includes"
bad=0 n=0
while read -r src; do
  [ -n "$src" ] || continue
  case $src in /*) ;; *) src=$top/$src ;; esac
  case $src in *.cpp|*.cc|*.c) ;; *) continue ;; esac
  n=$((n + 1))
  deps=$("$cxx" "${flags[@]}" -M "$src" 2>&1) || { echo "cannot preprocess $src:"; echo "$deps"; bad=1; continue; }
  hits=$(tr ' \\' '\n\n' <<<"$deps" | grep -E '/(X11|Xm|Xbae|XmHTML)/' | sort -u)
  if [ -n "$hits" ]; then
    echo "core source ${src#$top/} includes X headers:"; echo "$hits"; bad=1
  fi
done < "$sources"
echo "checked $n core sources"
exit $bad
