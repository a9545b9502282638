#!/bin/sh
# The viewer in a real X window (Xvfb), driven by synthetic key presses:
# live keys must do what the same --keys tokens do headless.
# Usage: window_x11.sh PLTVIEW PLOTFILE WORKDIR. Exit 77 = skipped.
set -u
pltview=$1 plot=$2 work=$3
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
mkdir -p "$work" || exit 1

n=$(( 200 + $$ % 600 ))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=":$n"
i=0
until xdotool getmouselocation >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 100 ] && { echo "Xvfb did not start"; exit 1; }
  sleep 0.1
done
xdotool mousemove 0 0   # keep the pointer off the window

fail=0
# [SCRIPT=TOKENS] run NAME TOKENS KEYS...: a live run (after the SCRIPT's
# tokens, when given) that gets the keys, then Esc; its screenshot must
# match a headless run given the same keys as tokens.
run() {
  name=$1 tokens=$2; shift 2
  # The host's X, D-Bus and GL libraries keep a few blocks to the end, which
  # a sanitizer build would report as ours; headless runs are still checked.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    "$pltview" ${SCRIPT:+--keys "$SCRIPT"} --screenshot "$work/$name-live.png" "$plot" \
    >"$work/$name.out" 2>&1 &
  pid=$!
  win=$(timeout 10 xdotool search --sync --name '^pltview - ' | head -1)
  if [ -z "$win" ]; then echo "$name: no window"; kill $pid; fail=1; return; fi
  geom=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
  w=${geom%x*} h=${geom#*x}
  if [ $((w % 640)) -ne 0 ] || [ $((w / 640 * 480)) -ne "$h" ]; then
    echo "$name: window $geom is not a whole scale of 640x480"; fail=1
  fi
  title=$(xdotool getwindowname "$win")
  case $title in *"$(basename "$plot")"*) ;; *) echo "$name: title '$title'"; fail=1 ;; esac
  xdotool windowfocus --sync "$win"
  sleep 1
  scale=$((w / 640))
  for k in "$@"; do
    case $k in
      # button:B:X:Y = move to pixel X,Y of the emulated screen, click button B
      button:*)
        set -- $(echo "$k" | tr ':' ' ')
        xdotool mousemove --window "$win" $(($3 * scale + scale / 2)) $(($4 * scale + scale / 2))
        sleep 0.5
        xdotool click "$2" ;;
      *) xdotool key "$k" ;;
    esac
    sleep 1
  done
  kill -0 $pid 2>/dev/null && xdotool key Escape
  i=0
  while kill -0 $pid 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "$name: still running after Esc"; kill $pid; fail=1; return; }
    sleep 0.1
  done
  wait $pid; rc=$?
  [ $rc -eq 0 ] || { echo "$name: exit code $rc"; cat "$work/$name.out"; fail=1; }
  "$pltview" --headless --keys "$tokens" --screenshot "$work/$name-headless.png" "$plot" \
    >/dev/null 2>&1 || { echo "$name: headless run failed"; fail=1; }
  cmp -s "$work/$name-live.png" "$work/$name-headless.png" ||
    { echo "$name: live keys drew another picture than tokens '$tokens'"; fail=1; }
}

run nothing ""
run pgdn "PgDn" Next
run shift-right "Shift+Right Shift+Right" shift+Right shift+Right
run plus-and-moves "+ + Right Down" plus plus Right Down
# A right click ends the program, with the pointer where the mouse went.
run right-click "move:300,200 rclick:300,200" button:3:300:200
# When the script's tokens are used up, live input takes over at once,
# whatever the last token was: a key, a pause, a button the script held.
SCRIPT="PgDn" run script-then-key "PgDn PgDn" Next
SCRIPT="wait:300" run pause-then-key "wait:300 PgDn" Next
SCRIPT="down:598,460" run held-arrow-then-key "down:598,460 PgDn" Next
# A press in the drawing area starts a band, which the first Esc ends.
SCRIPT="down:300,300" run held-band-then-esc "down:300,300 Esc" Escape
exit $fail
