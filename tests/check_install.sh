#!/usr/bin/env bash
# Installs the build into a staging root and checks the programs and the installation
# directory are where they belong. Usage: check_install.sh BUILD_DIR INSTALL_DIR
set -eu
build=$1 instdir=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /opt/zarn-check >/dev/null
status=0
for p in zarn zarn-tool zarn-gpsserver; do
  [ -x "$stage/opt/zarn-check/bin/$p" ] || { echo "missing bin/$p"; status=1; }
done
[ -f "$stage$instdir/maps/map.db" ] || { echo "missing $instdir/maps/map.db"; status=1; }
[ -d "$stage$instdir/maps/vmap" ] || { echo "missing $instdir/maps/vmap/"; status=1; }
[ -f "$stage$instdir/zarn.hlp" ] || { echo "missing $instdir/zarn.hlp"; status=1; }
[ $status -eq 0 ] && echo "installed: bin/zarn bin/zarn-tool bin/zarn-gpsserver, $instdir/maps"
exit $status
