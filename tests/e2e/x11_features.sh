#!/bin/bash
# pltview in a real X window (Xvfb) at scale 2: the window must show what a
# headless run of the same input saves with --scale 2, after a plot is
# rewritten on disk (in place, and by a new file renamed over it), after
# wheel notches from the X server, and after a file is dropped on it; and
# an idle or busy window must cost little (its CPU, threads and memory are
# printed). A window run without a sound card writes nothing but its own
# messages on stderr.
#   x11_features.sh PLTVIEW DEMO.PLT GLYPHS.PLT XDND_DROP WORKDIR
set -u
PLTVIEW=$1 DEMO=$2 GLYPHS=$3 XDND=$4 WORK=$5
rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)  # the dropped file goes by its absolute path
. "$(dirname "$0")/x11_lib.sh"
start_xvfb 1600x1200x24

# Bounds that only a regression to an emulated GPU (or a busy loop) breaks,
# even on a loaded machine; the figures wanted are far lower (1 %, 10 %).
MAX_IDLE_CPU=3      # percent of a core
MAX_MOTION_CPU=25
MAX_THREADS=4
MAX_RSS_KB=61440
MAX_REDRAW_MS=1000  # a plot rewritten on disk is shown again within a second

# Where the mouse rests between steps: below the drawing area, where
# moving it changes nothing. The cursor there is masked in comparisons.
PARK_X=600
PARK_Y=470
park() {
  mouse_to $((PARK_X + 1)) $((PARK_Y + 1))
  sleep 0.1
  mouse_to $PARK_X $PARK_Y
}
PARKED="move:$((PARK_X + 1)),$((PARK_Y + 1)) move:$PARK_X,$PARK_Y"

# picture FILE [CROP]: checksum of a 1280 x 960 picture (cropped from the X
# screen at the window's place when asked), the parked cursor's box black.
picture() {
  local crop=()
  [ $# -gt 1 ] && crop=(-crop "1280x960+$WX+$WY" +repage)
  convert "$1" "${crop[@]}" -fill black \
    -draw "rectangle $(((PARK_X - 16) * 2)),$(((PARK_Y - 16) * 2)) $(((PARK_X + 16) * 2)),$(((PARK_Y + 16) * 2))" \
    rgb:- | md5sum | cut -d' ' -f1
}
# reference NAME PLOT TOKENS: what a headless run of the tokens saves at
# scale 2, for the plot as it is now on disk.
reference() {
  "$PLTVIEW" --headless --scale 2 --keys "$3" --screenshot "$WORK/ref-$1.png" "$2" \
    >/dev/null 2>&1 || fail "headless run for $1 failed"
  eval "REF_$1=\$(picture \"\$WORK/ref-\$1.png\")"
}
# shows_ref NAME: the window shows the reference picture NAME now.
shows_ref() {
  local ref="REF_$1"
  shot now
  [ "$(picture "$WORK/now.png" window)" = "${!ref}" ]
}
# expect_ref NAME SECONDS WHAT: waits for the window to show reference NAME.
expect_ref() {
  local deadline=$((SECONDS + $2))
  until shows_ref "$1"; do
    if [ $SECONDS -gt $deadline ]; then
      convert "$WORK/now.png" -crop "1280x960+$WX+$WY" +repage "$WORK/fail-$1.png"
      fail "$3: the window does not show what a headless run shows" \
        "($(compare -metric AE "$WORK/fail-$1.png" "$WORK/ref-$1.png" null: 2>&1) pixels differ)"
    fi
    sleep 0.2
  done
  echo "ok: $3"
}
# rewritten NAME WHAT COMMAND...: runs the command that rewrites the plot and
# measures how long the window takes to show reference NAME.
rewritten() {
  local name=$1 what=$2
  shift 2
  local start=$EPOCHREALTIME
  "$@"
  local deadline=$((SECONDS + 10))
  until shows_ref "$name"; do
    [ $SECONDS -le $deadline ] || fail "$what: the window never showed the new plot"
  done
  local ms=$(( (${SHOT_AT/./} - ${start/./}) / 1000 ))
  echo "measured: $what shown after $ms ms"
  [ $ms -le $MAX_REDRAW_MS ] || fail "$what: shown after $ms ms, more than $MAX_REDRAW_MS"
  echo "ok: $what"
}

# --- no sound card is no error ----------------------------------------------------
# A missing plot sounds two tones in a window run; this machine may have no
# sound device, and the sound library must not say so on the terminal.
"$PLTVIEW" NOPE.PLT >"$WORK/nope.out" 2>"$WORK/nope.err"
code=$?
[ $code = 100 ] || fail "a missing plot ended with $code, not 100"
if grep -v '^pltview: ' "$WORK/nope.err"; then
  fail "stderr of a window run holds lines not of pltview (above)"
fi
echo "ok: a window run's tones leave nothing on stderr"

# --- the plots and what headless runs show of them --------------------------------
PLOT=$WORK/W.PLT
HALF=$WORK/half.PLT
size=$(stat -c %s "$DEMO")
head -c $((size / 4 * 2)) "$DEMO" >"$HALF"
# Zoom in by a notch about one point, out by a notch about another.
P=200,200
Q=420,300
WHEEL="move:$P wheel:$P,1 wait:1000 move:$Q wheel:$Q,-1 wait:1000 $PARKED"
cp "$DEMO" "$PLOT"
reference demo "$PLOT" "$PARKED"
reference demo_wheel "$PLOT" "$WHEEL"
cp "$HALF" "$PLOT"
reference half "$PLOT" "$PARKED"
reference half_wheel "$PLOT" "$WHEEL"
DROPPED="$WORK/dropped here/ГЛИФЫ 1.PLT"
mkdir -p "$(dirname "$DROPPED")"
cp "$GLYPHS" "$DROPPED"
reference glyphs "$DROPPED" "$PARKED"
[ "$REF_demo" != "$REF_demo_wheel" ] || fail "the wheel tokens changed nothing headless"
[ "$REF_demo" != "$REF_half" ] || fail "half the plot draws as the whole"

# --- the window -------------------------------------------------------------------
"$PLTVIEW" --scale 2 "$PLOT" >"$WORK/viewer.out" 2>"$WORK/viewer.err" &
VIEWER_PID=$!
find_window
[ "$SCALE" = 2 ] && [ "$HEIGHT" = 960 ] || fail "--scale 2 gave a window of $WIDTH x $HEIGHT"
park
xdotool windowfocus "$WID" 2>/dev/null
expect_ref half 30 "the window shows the plot as a headless run saves it"

rewritten demo "a plot rewritten in place" sh -c "cat '$DEMO' >'$PLOT'"

mouse_to ${P%,*} ${P#*,}
sleep 0.3
xdotool click 4
await wheel_in 20 true || fail "the picture did not settle after a wheel notch"
mouse_to ${Q%,*} ${Q#*,}
sleep 0.3
xdotool click 5
await wheel_out 20 true || fail "the picture did not settle after a wheel notch"
park
expect_ref demo_wheel 10 "wheel notches zoom as the same wheel: tokens do"

rewritten half_wheel "a plot replaced by a new file renamed over it, with the view it had" \
  sh -c "cp '$HALF' '$WORK/new.PLT' && mv '$WORK/new.PLT' '$PLOT'"

# --- what the window costs -----------------------------------------------------------
TCK=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$VIEWER_PID/stat"; }
# percent SECONDS TICKS_BEFORE TICKS_AFTER: of a core, to two places
percent() { awk -v s="$1" -v a="$2" -v b="$3" -v t="$TCK" 'BEGIN { printf "%.2f", (b - a) * 100 / (s * t) }'; }
below() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v < m) }'; }
sleep 3  # nothing has happened for a while: the window rests
before=$(cpu_ticks)
sleep 5
idle=$(percent 5 "$before" "$(cpu_ticks)")
before=$(cpu_ticks)
moves=0
end=$((SECONDS + 5))
while [ $SECONDS -lt $end ]; do
  moves=$((moves + 1))
  mouse_to $((60 + moves * 7 % 500)) $((100 + moves * 13 % 300))
done
motion=$(percent 5 "$before" "$(cpu_ticks)")
threads=$(ls "/proc/$VIEWER_PID/task" | wc -l)
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$VIEWER_PID/status")
echo "measured: idle $idle % of a core, moving the mouse $motion % ($((moves / 5)) moves a second)," \
  "$threads threads, resident $((rss / 1024)) MiB ($rss kB)"
below "$idle" $MAX_IDLE_CPU || fail "idle window uses $idle % of a core"
below "$motion" $MAX_MOTION_CPU || fail "moving the mouse uses $motion % of a core"
[ "$threads" -le $MAX_THREADS ] || fail "$threads threads"
[ "$rss" -lt $MAX_RSS_KB ] || fail "resident memory $rss kB"
echo "ok: the window's cost is within bounds"

# --- a dropped file -------------------------------------------------------------------
park
"$XDND" "$WID" "$DROPPED" || fail "the window did not take the dropped file"
for _ in $(seq 1 50); do
  case $(xdotool getwindowname "$WID") in *"ГЛИФЫ 1.PLT"*) break ;; esac
  sleep 0.1
done
case $(xdotool getwindowname "$WID") in
  *"ГЛИФЫ 1.PLT"*) ;;
  *) fail "the title after the drop is '$(xdotool getwindowname "$WID")'" ;;
esac
park
expect_ref glyphs 30 "a dropped file is shown as if the program had been started with it"

# --- Esc ends the program with code 0 ---------------------------------------------
xdotool key Escape
for _ in $(seq 1 100); do
  kill -0 "$VIEWER_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$VIEWER_PID" 2>/dev/null && fail "Esc did not end the program"
wait "$VIEWER_PID"
code=$?
VIEWER_PID=
[ "$code" = 0 ] || { cat "$WORK/viewer.err"; fail "exit code $code"; }
[ ! -s "$WORK/viewer.err" ] || { cat "$WORK/viewer.err"; fail "the window run wrote on stderr"; }
echo "ok: Esc ended the program with code 0"
echo "PASS"
