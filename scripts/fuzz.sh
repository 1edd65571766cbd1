#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while.
# Seeds: fuzz/NAME.seeds lists globs under the shared data folder; each matching file is
# copied (cut to 64 KiB) into a temporary corpus. Nothing from there enters the repository.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=$top/build-fuzz
data=$top/../shared/data

shopt -s nullglob
targets=("$top"/fuzz/*.cpp)
if [ ${#targets[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARN_FUZZ=ON -DZARN_WITH_X=OFF -DZARN_TESTS=OFF -DZARN_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

status=0
pids=()
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  if [ -f "$top/fuzz/$name.seeds" ] && [ -d "$data" ]; then
    while read -r pattern; do
      [ -n "$pattern" ] || continue
      for f in "$data"/$pattern; do head -c 65536 "$f" > "$corpus/$(basename "$f")"; done
    done < "$top/fuzz/$name.seeds"
  fi
  ( cd "$corpus" && "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -print_final_stats=0 -artifact_prefix="$build/fuzz_$name-" "$corpus" > "$build/fuzz_$name.log" 2>&1
    rc=$?; rm -rf "$corpus"; exit $rc ) &
  pids+=("$!:$name")
done
for entry in "${pids[@]}"; do
  pid=${entry%%:*} name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz: $name: nothing found in ${seconds}s"
  else
    echo "fuzz: $name: FAILED"; tail -40 "$build/fuzz_$name.log"; status=1
  fi
done
exit $status
