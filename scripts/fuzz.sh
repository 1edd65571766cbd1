#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while.
# Seeds: fuzz/NAME.seeds lists globs under the shared data folder; each matching file goes
# into a temporary corpus: TIFFs whole (a cut one loses its directory, which sits at the
# end), as small whole copies in each compression when they are large; other files cut to
# 64 KiB. Some targets get seeds made here in the shape of their input (see make_seeds).
# Nothing from there enters the repository, and nothing is left in /tmp: each target runs
# with its corpus as TMPDIR, removed afterwards.
# A memory limit per input (-malloc_limit_mb) makes a buffer sized from a header that its
# data cannot fill a finding, not just a slow run.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default 20, every target)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
build=$top/build-fuzz
data=$top/../shared/data

shopt -s nullglob
targets=("$top"/fuzz/*.cpp)
if [ $# -gt 0 ]; then targets=(); for t in "$@"; do targets+=("$top/fuzz/$t.cpp"); done; fi
if [ ${#targets[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARN_FUZZ=ON -DZARN_WITH_X=OFF -DZARN_TESTS=OFF -DZARN_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# Seeds in the shape of a target's input that no real file gives.
make_seeds() {
  local name=$1 corpus=$2
  case $name in
    map_db)
      # map.db lines that name chart sets, followed by a real chart set's records, so the
      # chart-set expansion is reached from the first run.
      for bsb in "$data"/charts/*/*.BSB; do
        { printf '%s Chart set %s\nworld.des World\nmissing.BSB Gone\n' "$(basename "$bsb")" "$(basename "$bsb" .BSB)"
          cat "$bsb"; } > "$corpus/mapdb-$(basename "$bsb")"
      done ;;
  esac
}

# A TIFF as small whole files: the real picture cut down, in each compression the loader reads.
small_tiffs() {
  local f=$1 corpus=$2 base
  base=$(basename "$f" .tif)
  command -v gdal_translate >/dev/null || return 1
  for c in NONE PACKBITS LZW DEFLATE; do
    gdal_translate -q -outsize 40 30 -co COMPRESS=$c -co BLOCKYSIZE=7 "$f" "$corpus/$base-$c.tif" 2>/dev/null || true
    rm -f "$corpus/$base-$c.tif.aux.xml"
  done
}

status=0
pids=()
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  if [ -f "$top/fuzz/$name.seeds" ] && [ -d "$data" ]; then
    while read -r pattern; do
      [ -n "$pattern" ] || continue
      for f in "$data"/$pattern; do
        if [[ $f == *.tif ]]; then
          if [ "$(stat -c %s "$f")" -le 65536 ] || ! small_tiffs "$f" "$corpus"; then cp "$f" "$corpus/"; fi
        else
          head -c 65536 "$f" > "$corpus/$(basename "$f")"
        fi
      done
    done < "$top/fuzz/$name.seeds"
  fi
  [ -d "$data" ] && make_seeds "$name" "$corpus"
  ( cd "$corpus" && TMPDIR="$corpus" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=1024 \
        -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$build/fuzz_$name-" "$corpus" > "$build/fuzz_$name.log" 2>&1
    rc=$?; rm -rf "$corpus"; exit $rc ) &
  pids+=("$!:$name")
done
for entry in "${pids[@]}"; do
  pid=${entry%%:*} name=${entry#*:}
  if wait "$pid"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$name.log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $name: nothing found in ${seconds}s (${runs:-?} runs)"
  else
    echo "fuzz: $name: FAILED"; tail -40 "$build/fuzz_$name.log"; status=1
  fi
done
exit $status
