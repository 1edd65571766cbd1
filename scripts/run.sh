#!/usr/bin/env bash
# Sets up everything (packages, build, demo maps) and starts the viewer on the demo maps with
# its own HOME under the build tree, so the user's real profile is never touched.
# With no DISPLAY it runs on a private Xvfb for a few seconds, saves a PNG screenshot and
# prints its path.
# Usage: scripts/run.sh [SECONDS]   (seconds to run on the private Xvfb; default 6)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
seconds=${1:-6}

"$top/scripts/setup.sh" "$build"
"$top/scripts/make-demo.sh" "$build/demo" "$build"

export HOME=$build/demo/home
cd "$HOME"
# The help file the build packed, where the viewer looks first.
[ -f "$build/help/zarn.hlp" ] && cp "$build/help/zarn.hlp" "$HOME/zarn.hlp"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -x "$build/gpsserver/zarn-gpsserver" ] && [ -f "$build/demo/track.zlog" ]; then
  "$build/gpsserver/zarn-gpsserver" --port "${ZARN_DEMO_PORT:-5678}" \
      --replay "$build/demo/track.zlog" --speed 20 --loop >"$build/demo/gpsserver.log" 2>&1 &
  pids+=($!)
fi

if [ -n "${DISPLAY:-}" ]; then
  "$build/app/zarn"
  exit $?
fi

# No display: a private Xvfb, a few seconds of the program, then a screenshot.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>"$build/demo/xvfb.log")
pids+=($!)
read -r -t 20 num <&3 || { echo "run: Xvfb did not start (see $build/demo/xvfb.log)" >&2; exit 1; }
export DISPLAY=:$num
"$build/app/zarn" >"$build/demo/zarn.log" 2>&1 &
zpid=$!
pids+=($zpid)
sleep "$seconds"
shot=$build/demo/screenshot.png
"$build/tests/harness/zarn-shot" "$shot"
if ! kill -0 "$zpid" 2>/dev/null; then
  echo "run: zarn ended before the screenshot; its output ($build/demo/zarn.log):" >&2
  cat "$build/demo/zarn.log" >&2
fi
kill "$zpid" 2>/dev/null || true
echo "screenshot: $shot"
