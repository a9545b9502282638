#!/bin/bash
# Starts pltview on a virtual X server, sends real input through the server
# and checks screenshots of the window and the exit code.
#   x11_session.sh PLTVIEW PLOTFILE WORKDIR
set -u
PLTVIEW=$1
PLOT=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)

rm -rf "$WORK"
mkdir -p "$WORK"
. "$HERE/x11_lib.sh"
start_xvfb 1024x768x24

WHITE=ffffff
GREY=aaaaaa
BLUE=0000aa
# Layout of the 640 x 480 main frame: DrawingArea (5, 43)-(614, 455); the
# horizontal thumb's face row; the status strip; the key list's title bar.
AREA="5 43 610 413"
THUMB_ROW=460
SCALE_FIELD="455 25 107 17"
STEP_FIELD="387 25 64 17"

"$PLTVIEW" --scale 1 "$PLOT" >"$WORK/viewer.out" 2>&1 &
VIEWER_PID=$!

find_window

# Keys go to the window under the pointer when no window manager runs.
mouse_to 320 250
xdotool windowfocus "$WID" 2>/dev/null

# The frame is drawn: white status strip, and the horizontal thumb centred.
wait_pixel 300 $THUMB_ROW $WHITE 30 || fail "the main frame did not appear"
await start 30 true || fail "the first picture did not settle"
expect_pixel start 300 30 $WHITE "status strip"
expect_pixel start 300 $THUMB_ROW $WHITE "thumb centred"

# PgDn: a larger picture and a new scale field, after the quiet period.
xdotool key Next
await pgdn 20 differs pgdn start $AREA || fail "PgDn did not redraw the plot"
differs pgdn start $SCALE_FIELD || fail "PgDn left the scale field as it was"
echo "ok: PgDn zoomed"

# Shift+Right: the thumb moves right by 0.02 of its track (left edge 299 to
# 310) and the plot scrolls.
xdotool key shift+Right
await scrolled 20 differs scrolled pgdn $AREA || fail "Shift+Right did not redraw the plot"
expect_pixel scrolled 300 $THUMB_ROW $GREY "thumb left its old place"
expect_pixel scrolled 325 $THUMB_ROW $WHITE "thumb at its new place"

# Drag the thumb with the mouse to x = 400: hScroll (400 - 25) / 549, and
# the thumb is drawn there after the redraw.
mouse_to 318 $THUMB_ROW
sleep 0.3
xdotool mousedown 1
sleep 0.3
for x in 330 350 370 390 400; do
  mouse_to $x $THUMB_ROW
  sleep 0.1
done
sleep 0.3
xdotool mouseup 1
# Park the mouse away from the pop-up windows' rectangles.
sleep 0.3
mouse_to 600 470
await dragged 20 differs dragged scrolled $AREA || fail "the drag did not redraw the plot"
expect_pixel dragged 325 $THUMB_ROW $GREY "dragged thumb left its old place"
expect_pixel dragged 405 $THUMB_ROW $WHITE "dragged thumb at x = 400"

# F1: the help window (about panel for two seconds, then the key list);
# any key closes it and puts back every pixel.
xdotool key F1
await help 20 shows help 150 110 $BLUE || fail "no key list after F1"
xdotool key a
await closed 20 same closed dragged 100 100 441 201 ||
  fail "closing the help window did not restore the screen"
echo "ok: help window opened and closed"

# Ctrl+T moves the view left by a window's width / 1.2, as a click in the
# left border zone does; a click in the top zone moves it up.
xdotool key ctrl+t
await panned 20 differs panned closed $AREA || fail "Ctrl+T did not pan"
mouse_to 300 47
sleep 0.2
xdotool click 1
sleep 0.2
mouse_to 600 470
await zone 20 differs zone panned $AREA || fail "a click in the top border zone did not pan"
echo "ok: border pans by key and by click"

# Space: the drawing-information window; a click inside it closes it.
xdotool key space
await info 20 shows info 150 110 $BLUE || fail "no information window after Space"
mouse_to 320 200
sleep 0.2
xdotool click 1
sleep 0.2
mouse_to 600 470
await infoclosed 20 same infoclosed zone 100 100 441 171 ||
  fail "closing the information window did not restore the screen"
echo "ok: information window opened and closed by a click"

# "+" rewrites the step field; Home brings back the whole plot, the
# centred thumbs and zoom 1.
xdotool key plus
await step 20 differs step infoclosed $STEP_FIELD || fail "+ left the step field as it was"
xdotool key Home
await home 20 same home start $SCALE_FIELD ||
  fail "Home did not bring back the scale field of zoom 1"
expect_pixel home 300 $THUMB_ROW $WHITE "Home centred the thumb"
differs home step $AREA || fail "Home did not redraw the plot"
echo "ok: step key and Home"

# The PgUp button above the area and the right-arrow button of the bar.
mouse_to 597 30
sleep 0.2
xdotool click 1
sleep 0.2
mouse_to 600 470
await pgup 20 differs pgup home $AREA || fail "the PgUp button did not redraw the plot"
differs pgup home $SCALE_FIELD || fail "the PgUp button left the scale field as it was"
mouse_to 598 $THUMB_ROW
sleep 0.2
xdotool click 1
sleep 0.2
mouse_to 600 470
await arrow 20 differs arrow pgup $AREA || fail "the right-arrow button did not scroll"
expect_pixel arrow 300 $THUMB_ROW $GREY "arrow button moved the thumb"
expect_pixel arrow 325 $THUMB_ROW $WHITE "thumb after the arrow button"

# Esc ends the program with exit code 0.
xdotool key Escape
for _ in $(seq 1 100); do
  kill -0 "$VIEWER_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$VIEWER_PID" 2>/dev/null; then
  fail "Esc did not end the program"
fi
wait "$VIEWER_PID"
CODE=$?
VIEWER_PID=
[ "$CODE" = 0 ] || { cat "$WORK/viewer.out"; fail "exit code $CODE"; }
echo "ok: Esc ended the program with code 0"
echo "PASS"
