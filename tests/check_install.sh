#!/usr/bin/env bash
# Installs the build into a staging root at the prefix it was configured for, and checks that
# everything lies where GNU's directories put it, that the programs look for their data where
# it was installed, and that the service unit passes systemd's own check there.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" >/dev/null
root=$stage$prefix
data=$root/share/zarn
status=0
missing() { echo "missing ${1#$stage}"; status=1; }
for p in zarn zarn-tool zarn-convert zarn-gpsserver; do
  [ -x "$root/bin/$p" ] || missing "$root/bin/$p"
  v=$("$root/bin/$p" --version 2>&1) || { echo "$p --version failed: $v"; status=1; }
done
# The data directory the programs were built to read is the one the data went to.
grep -qF "ZARN_BUILT_DATADIR \"$prefix/share/zarn\"" "$build/generated/base/build_config.h" ||
  { echo "the programs look for their data elsewhere than $prefix/share/zarn"; status=1; }
for f in maps/map.db zarn.hlp; do [ -f "$data/$f" ] || missing "$data/$f"; done
[ -d "$data/maps/vmap" ] || missing "$data/maps/vmap/"
for page in zarn zarn-tool zarn-convert zarn-gpsserver; do
  [ -f "$root/share/man/man1/$page.1.gz" ] || missing "$root/share/man/man1/$page.1.gz"
done
for f in share/applications/org.kelvor.zarn.desktop share/metainfo/org.kelvor.zarn.metainfo.xml \
         share/icons/hicolor/scalable/apps/zarn.svg share/icons/hicolor/48x48/apps/zarn.png \
         share/icons/hicolor/256x256/apps/zarn.png share/doc/zarn/copyright; do
  [ -f "$root/$f" ] || missing "$root/$f"
done
# The default vector map, when set-up built it: its description, its map database entry, and
# the data directory it reads.
if [ -f "$build/vmap/maps/world.des" ]; then
  [ -f "$data/maps/world.des" ] || missing "$data/maps/world.des"
  grep -q '^world.des ' "$data/maps/map.db" || { echo "world.des not in map.db"; status=1; }
  for f in index places.dat USA/states.sum eurnasia/shorelin.obj lakes/water.sum; do
    [ -f "$data/maps/vmap/$f" ] || missing "$data/maps/vmap/$f"
  done
  [ ! -e "$data/maps/vmap/.built" ] || { echo "build stamp installed"; status=1; }
fi
# The service: its unit names the installed program and the defaults file, and systemd finds
# nothing wrong with it in the staged root.
unit=$(find "$stage" -name zarn-gpsserver.service -path '*/systemd/system/*' | head -1)
defaults=$(find "$stage" -name zarn-gpsserver -path '*/default/*' | head -1)
if [ -z "$unit" ]; then missing "zarn-gpsserver.service"
else
  grep -qF "ExecStart=$prefix/bin/zarn-gpsserver " "$unit" || { echo "ExecStart is not $prefix/bin/zarn-gpsserver"; status=1; }
  [ -n "$defaults" ] && grep -qF "EnvironmentFile=-${defaults#$stage}" "$unit" ||
    { echo "the unit does not read the installed defaults file"; status=1; }
  # Verified as installed, but with the program and the defaults file where they are staged
  # (systemd checks both exist) and the staged manual pages (it reads Documentation= too).
  check=$stage/check && mkdir -p "$check"
  sed -e "s|ExecStart=$prefix/bin/|ExecStart=$root/bin/|" -e "s|EnvironmentFile=-|EnvironmentFile=-$stage|" \
      "$unit" > "$check/zarn-gpsserver.service"
  out=$(MANPATH=$root/share/man systemd-analyze verify "$check/zarn-gpsserver.service" 2>&1) ||
    { echo "systemd-analyze verify failed"; status=1; }
  [ -z "$out" ] || { echo "systemd-analyze verify says:"; echo "$out"; status=1; }
fi
[ $status -eq 0 ] && echo "installed under $prefix: bin/zarn bin/zarn-tool bin/zarn-convert bin/zarn-gpsserver, share/zarn, man pages, desktop files, the service"
exit $status
