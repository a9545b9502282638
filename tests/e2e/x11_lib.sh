# Shared by the scripts that drive pltview on a virtual X server: starting
# the server, screenshots of the X screen and what they show. Source it with
# WORK set; start_xvfb WxHxD starts the server (exit 77 when it cannot).
# The emulated screen's pixel (X, Y) sits at window pixel WX + X * SCALE.

for tool in xdotool xwd xwininfo convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ "$tool" = xdotool ]; then
      echo "SKIP: xdotool is not installed"
      exit 77
    fi
    echo "FAIL: $tool is not installed"
    exit 1
  fi
done

fail() {
  echo "FAIL: $*"
  exit 1
}

VIEWER_PID=
XVFB_PID=
cleanup() {
  [ -n "$VIEWER_PID" ] && kill "$VIEWER_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

start_xvfb() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed"
    exit 77
  fi
  # The server picks a free display number itself and reports it, so that
  # runs started at the same moment never share a server.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local num=
  for _ in $(seq 1 100); do
    num=$(tr -dc '0-9' <"$WORK/display" 2>/dev/null)
    [ -n "$num" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$num" ] || ! xwininfo -display ":$num" -root >/dev/null 2>&1; then
    echo "SKIP: Xvfb could not be started"
    cat "$WORK/xvfb.log" 2>/dev/null
    exit 77
  fi
  export DISPLAY=":$num"
}

# find_window: waits for the viewer's window; sets WID, WX, WY, SCALE.
find_window() {
  WID=$(timeout 30 xdotool search --sync --onlyvisible --name pltview | head -1)
  [ -n "$WID" ] || fail "no pltview window appeared"
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  WX=$X
  WY=$Y
  SCALE=$((WIDTH / 640))
  [ "$SCALE" -ge 1 ] || fail "window of $WIDTH x $HEIGHT pixels"
  echo "window $WID at ($WX, $WY), $WIDTH x $HEIGHT"
}

# shot NAME: the whole X screen as $WORK/NAME.png; SHOT_AT is the moment
# (EPOCHREALTIME) by which it was taken.
shot() {
  xwd -root -silent >"$WORK/$1.xwd" || fail "xwd failed"
  SHOT_AT=$EPOCHREALTIME
  convert "xwd:$WORK/$1.xwd" "$WORK/$1.png" || fail "convert failed"
  rm -f "$WORK/$1.xwd"
}
# pixel NAME X Y: RRGGBB of the emulated screen's pixel (X, Y).
pixel() {
  local sx=$((WX + $2 * SCALE + SCALE / 2)) sy=$((WY + $3 * SCALE + SCALE / 2))
  convert "$WORK/$1.png" -format "%[hex:p{$sx,$sy}]" info: | cut -c1-6 | tr 'A-F' 'a-f'
}
# region NAME X Y W H: checksum of a rectangle of the emulated screen.
region() {
  local sx=$((WX + $2 * SCALE)) sy=$((WY + $3 * SCALE))
  convert "$WORK/$1.png" -crop "$(($4 * SCALE))x$(($5 * SCALE))+$sx+$sy" +repage rgb:- | md5sum | cut -d' ' -f1
}
# wait_pixel X Y RRGGBB SECONDS: shoots as "wait" until the pixel shows.
wait_pixel() {
  local deadline=$((SECONDS + $4))
  while [ $SECONDS -le $deadline ]; do
    shot wait
    [ "$(pixel wait "$1" "$2")" = "$3" ] && return 0
    sleep 0.3
  done
  return 1
}
# await NAME SECONDS CHECK...: shoots NAME until the command CHECK succeeds
# on it, then until the screen stays the same for a moment (the redraw that
# follows a command has finished).
await() {
  local name=$1 deadline=$((SECONDS + $2))
  shift 2
  until shot "$name"; "$@"; do
    [ $SECONDS -le $deadline ] || return 1
    sleep 0.2
  done
  local before
  while :; do
    before=$(region "$name" 0 0 640 480)
    sleep 0.5
    shot "$name"
    [ "$(region "$name" 0 0 640 480)" = "$before" ] && return 0
    [ $SECONDS -le $deadline ] || return 1
  done
}
differs() {  # NAME OTHER X Y W H
  [ "$(region "$1" "$3" "$4" "$5" "$6")" != "$(region "$2" "$3" "$4" "$5" "$6")" ]
}
same() {  # NAME OTHER X Y W H
  [ "$(region "$1" "$3" "$4" "$5" "$6")" = "$(region "$2" "$3" "$4" "$5" "$6")" ]
}
shows() {  # NAME X Y RRGGBB
  [ "$(pixel "$1" "$2" "$3")" = "$4" ]
}
expect_pixel() {  # NAME X Y RRGGBB WHAT
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel ($2,$3) of $1 is $got, expected $4"
  echo "ok: $5"
}
# Mouse on the emulated screen's pixel (X, Y).
mouse_to() {
  xdotool mousemove $((WX + $1 * SCALE + SCALE / 2)) $((WY + $2 * SCALE + SCALE / 2))
}
