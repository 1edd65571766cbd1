#!/bin/sh
# Soak run of the marks' safety (not part of CI): the viewer follows a replayed trip on a real
# chart while lines are drawn and is killed with TERM, HUP or KILL at random moments; every
# line shown before a TERM or HUP must be in the object file after it, the file must always
# parse, and the viewer's memory is printed for each life.
#   scripts/soak-marks.sh [MINUTES [KILLS [SEED]]]    (default 30 minutes, 20 kills)
# SOAK_VIEWER=copy-of-zarn keeps a rebuild during the run out of it; SOAK_IDLE_MINUTES=M lets
# the last life only track for its last M minutes, printing its memory every 10 s.
set -e
cd "$(dirname "$0")/.."
cmake --build build -j6 --target marks_soak zarn zarn-gpsserver >/dev/null
exec build/tests/marks_soak "$@"
