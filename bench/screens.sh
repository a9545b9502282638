#!/bin/sh
# Screenshots of a board at the views the speed work must keep pixel for
# pixel, on both screens:
#   bench/screens.sh PLTVIEW BOARD.PLT OUTDIR
# Two runs of different builds compare with: cmp -s A/x.png B/x.png (the PNG
# writer is deterministic), or bench/screens.sh --compare A B.
set -eu

if [ "${1:-}" = "--compare" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --compare DIR_A DIR_B" >&2; exit 64; }
  status=0
  for a in "$2"/*.png; do
    b="$3/$(basename "$a")"
    if cmp -s "$a" "$b"; then echo "same      $(basename "$a")"; else echo "DIFFERENT $(basename "$a")"; status=1; fi
  done
  exit $status
fi

[ $# -eq 3 ] || { echo "usage: $0 PLTVIEW BOARD.PLT OUTDIR | --compare DIR_A DIR_B" >&2; exit 64; }
pltview=$1 board=$2 out=$3
mkdir -p "$out"

repeat() {  # repeat N TOKEN
  i=0
  while [ $i -lt "$1" ]; do printf '%s ' "$2"; i=$((i + 1)); done
}

# The quiet period after the last key lets the redraw happen before the
# screenshot, which is taken when the run ends.
settle="wait:1500"
view() {  # view NAME KEYS
  for screen in vga ega; do
    opt=""
    [ $screen = ega ] && opt="--ega"
    "$pltview" --headless $opt --keys "$2 $settle" --screenshot "$out/$1-$screen.png" "$board" >/dev/null
  done
}

view fit ""
view scrolled "$(repeat 15 Shift+Right)$(repeat 10 Shift+Up)"
view zoom4 "$(repeat 15 PgDn)"
view zoom8 "$(repeat 35 PgDn)"
view zoom30 "$(repeat 145 PgDn)"
# A band of 7 x 7 pixels at fit (a few pads), and one of 30 x 20 at zoom 8.
view band-fit "Enter - - - Right Down Enter"
view band-zoom8 "$(repeat 35 PgDn)$settle Enter Right Right Right Down Down Enter"
