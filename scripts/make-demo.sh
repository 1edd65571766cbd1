#!/usr/bin/env bash
# Makes the demo map directory and the demo HOME with its own zarn.ini.
# Usage: scripts/make-demo.sh DEMO_DIR
set -euo pipefail
demo=$1
mkdir -p "$demo/home" "$demo/maps/vmap"
[ -f "$demo/maps/map.db" ] || printf '' > "$demo/maps/map.db"
ini=$demo/home/zarn.ini
if [ ! -f "$ini" ]; then
  printf '[General]\r\nmapdir=%s\r\nvmapdir=%s\r\n[Servers]\r\nserver1=localhost:%s\r\n' \
    "$demo/maps" "$demo/maps/vmap/" "${ZARN_DEMO_PORT:-5678}" > "$ini"
fi
