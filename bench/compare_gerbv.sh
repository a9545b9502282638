#!/bin/sh
# The first run of the viewer, start to exit, against Debian's gerbv
# exporting the same geometry as a 640 x 480 PNG, on the synthetic board at
# several sizes, and the peak memory of both. Run by hand after `make`:
#   bench/compare_gerbv.sh [BUILD_DIR] [RECORD_COUNTS...]
# Needs gerbv, hyperfine and GNU time (/usr/bin/time).
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-10000 100000 1000000 4000000}
for tool in gerbv hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare_gerbv: $tool is missing" >&2; exit 1; }
done
[ -x "$build/pltview" ] && [ -x "$build/make_board" ] || {
  echo "compare_gerbv: build $build first (make)" >&2; exit 1; }
# PLTVIEW=path times another build of the viewer on the same boards.
pltview=${PLTVIEW:-$(realpath "$build/pltview")}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

peak() {  # peak KiB of a command
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}

results="$dir/results"
: >"$results"
for n in $sizes; do
  plt="$dir/b$n.plt" gbr="$dir/b$n.gbr"
  "$build/make_board" "$n" "$plt" "$gbr"
  ours="$pltview --headless $plt"
  # The viewer with a PNG of its screen as well, as gerbv writes one.
  shot="$pltview --headless --screenshot $dir/ours.png $plt"
  theirs="gerbv -x png -w 640x480 -o $dir/theirs.png $gbr"
  runs=10
  [ "$n" -ge 1000000 ] && runs=5
  echo "== $n records: $(stat -c %s "$plt") bytes of plot, $(stat -c %s "$gbr") bytes of Gerber"
  hyperfine --warmup 1 --runs "$runs" --style basic --export-csv "$dir/t.csv" \
    -n pltview "$ours" -n "pltview+png" "$shot" -n gerbv "$theirs"
  # The mean of each command, in milliseconds.
  times=$(awk -F, 'NR > 1 { printf "%.1f ", $2 * 1000 }' "$dir/t.csv")
  # shellcheck disable=SC2086
  echo "$n $times $(peak $ours) $(peak $theirs)" >>"$results"
done

echo
printf '%9s %11s %11s %10s %8s %12s %11s %7s\n' records "pltview ms" "+png ms" "gerbv ms" faster \
  "pltview KiB" "gerbv KiB" "memory"
awk '{ printf "%9s %11s %11s %10s %7.1fx %12s %11s %6.1fx\n", $1, $2, $3, $4, $4 / $2, $5, $6, $6 / $5 }' "$results"
