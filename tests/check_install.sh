#!/usr/bin/env bash
# Installs the build into a staging root and checks the programs and the installation
# directory are where they belong. Usage: check_install.sh BUILD_DIR INSTALL_DIR
set -eu
build=$1 instdir=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /opt/zarn-check >/dev/null
status=0
for p in zarn zarn-tool zarn-convert zarn-gpsserver; do
  [ -x "$stage/opt/zarn-check/bin/$p" ] || { echo "missing bin/$p"; status=1; }
done
[ -f "$stage$instdir/maps/map.db" ] || { echo "missing $instdir/maps/map.db"; status=1; }
[ -d "$stage$instdir/maps/vmap" ] || { echo "missing $instdir/maps/vmap/"; status=1; }
[ -f "$stage$instdir/zarn.hlp" ] || { echo "missing $instdir/zarn.hlp"; status=1; }
# The default vector map, when set-up built it: its description, its map database entry, and
# the data directory it reads.
if [ -f "$build/vmap/maps/world.des" ]; then
  [ -f "$stage$instdir/maps/world.des" ] || { echo "missing $instdir/maps/world.des"; status=1; }
  grep -q '^world.des ' "$stage$instdir/maps/map.db" || { echo "world.des not in map.db"; status=1; }
  for f in index places.dat USA/states.sum eurnasia/shorelin.obj lakes/water.sum; do
    [ -f "$stage$instdir/maps/vmap/$f" ] || { echo "missing $instdir/maps/vmap/$f"; status=1; }
  done
  [ ! -e "$stage$instdir/maps/vmap/.built" ] || { echo "build stamp installed"; status=1; }
fi
[ $status -eq 0 ] && echo "installed: bin/zarn bin/zarn-tool bin/zarn-convert bin/zarn-gpsserver, $instdir/maps"
exit $status
