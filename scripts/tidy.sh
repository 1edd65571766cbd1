#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source file of a build's
# compile_commands.json and the project headers they include; lists the findings and exits
# non-zero when there is any. Takes about a minute on 6 cores, three or more on 2.
# Usage: scripts/tidy.sh [BUILD_DIR] [FILE_REGEX]   (default: build, every file)
#        TIDY_JOBS=N sets the parallel runs (default: every core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
files=${2:-}

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [ -z "$tidy" ] || [ -z "$runner" ]; then
  echo "tidy: clang-tidy is not installed (scripts/setup.sh installs clang-tidy-14)" >&2
  exit 2
fi
# CMake writes the database at configure time; no build is needed for it.
[ -f "$build/compile_commands.json" ] || cmake -S "$top" -B "$build" >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Only the repository's own files; the runner's file argument is a regular expression.
"$runner" -clang-tidy-binary "$tidy" -p "$build" -j"${TIDY_JOBS:-$(nproc)}" -quiet \
          -header-filter="^$top/" "^$top/${files:+.*($files)}" >"$out" 2>/dev/null || true

# One line per finding, each once (a header's finding shows up in every file including it).
# `clang-tidy -p BUILD FILE` shows the source lines and notes of one.
sed -e 's/\x1b\[[0-9;]*m//g' -e "s|^$top/||" "$out" | grep -E ': (warning|error):' | sort -u >"$out.list" || true
mv "$out.list" "$out"
findings=$(wc -l <"$out")
if [ "$findings" -gt 0 ]; then
  cat "$out"
  echo "tidy: $findings finding(s)" >&2
  exit 1
fi
echo "tidy: clean"
