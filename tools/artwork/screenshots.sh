#!/usr/bin/env bash
# Refreshes the screenshots in docs/: the camera page, its login dialog, the help dialog over
# the game page, the game page with the live page on, the audience's board and the live page in
# a browser, the kick-off picture over the running match, and the game page telling that the
# camera refused the login. Runs the
# program on a private Xvfb server; when the camera simulator is built it films the field on a
# loopback address of its own.
#
# In English by default; VEXLO_SCREENSHOT_LANG=ko writes the same pictures in Korean, named
# with "-ko" before ".png". On a 1366 x 768 screen by default; VEXLO_SCREENSHOT_SIZE=WxH (as
# 1024x768) shows the camera page, the help sheet and the game page on a screen of that size,
# full screen where the screen is larger than the page, named with "-WxH" before ".png".
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VEXLO_ARTWORK_BUILD:-$root/build-artwork}"
docs="$root/docs"
# The language the program starts in follows the locale, unless a kept choice says otherwise;
# each run below starts from empty settings.
case "${VEXLO_SCREENSHOT_LANG:-en}" in
  ko) export LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8; suffix="-ko" ;;
  *) export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8; suffix="" ;;
esac
size="${VEXLO_SCREENSHOT_SIZE:-1366x768}"
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "VEXLO_SCREENSHOT_SIZE is WxH, as 1024x768" >&2; exit 1; }
if [ "$size" != 1366x768 ]; then suffix="$suffix-$size"; fi
# An address of its own on loopback, so a camera simulator that tests run is not disturbed.
camera_host=127.0.0.66

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target vexlo-cup -j"$(nproc)"
cmake --build "$build" --target vexlo-camera-sim -j"$(nproc)" 2>/dev/null || true
mkdir -p "$docs"

display=""
for n in 60 61 62 63 64 65 66 67 68 69; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "no free X display in :60-:69" >&2; exit 1; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${runtime:-}" ]; then rm -rf "$runtime"; fi
}
trap cleanup EXIT

Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

runtime="$(mktemp -d)"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
# Folders of its own for the kept settings and the match record: the pictures show a first
# run, and the match left running at the end is not taken up by the user's next start.
for kind in CONFIG DATA CACHE STATE; do
  mkdir -p "$runtime/$kind"
  export "XDG_${kind}_HOME=$runtime/$kind"
done

# A sound server of its own with one null sink: the pictures show the page with its sound,
# and the kick-off's whistle plays on nobody's speakers.
mkdir -p "$runtime/pulse"
HOME="$runtime" PULSE_RUNTIME_PATH="$runtime/pulse" pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-level=error \
  -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native" \
  >/dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$runtime/pulse/native"
for _ in $(seq 50); do [ -S "$runtime/pulse/native" ] && break; sleep 0.1; done

if [ -x "$build/vexlo-camera-sim" ]; then
  "$build/vexlo-camera-sim" --host "$camera_host" --port 9527 --script centre >/dev/null 2>&1 &
  pids+=($!)
  export VEXLO_CAM_HOST="$camera_host"
fi

# The program reads its forms from the build folder, where they are copied. The live page
# listens beside the camera, on loopback.
(cd "$build" && VEXLO_BOARD_LISTEN="$camera_host:8080" exec ./vexlo-cup) >/dev/null 2>&1 &
pids+=($!)

wait_for_window() {
  local name="$1"
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; then
      sleep 1
      return 0
    fi
    sleep 0.1
  done
  echo "window '$name' never appeared" >&2
  return 1
}

# Clicks at x,y inside the named window (dialogs are placed by Qt, not by this script).
click_in() {
  local name="$1" x="$2" y="$3" id X Y
  id="$(xdotool search --onlyvisible --name "$name" | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y)=')"
  xdotool mousemove $((X + x)) $((Y + y)) click 1
}

# Moves the pointer to x,y of the page as it is laid out, 1366 x 768, wherever the window
# draws it: scaled the same both ways to fit, and centred.
page_point() {
  local x="$1" y="$2" id X Y WIDTH HEIGHT
  id="$(xdotool search --onlyvisible --name '^AI Vexlo Cup$' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  read -r x y < <(awk -v x="$x" -v y="$y" -v X="$X" -v Y="$Y" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1366; if (h / 768 < s) s = h / 768
    printf "%d %d\n", X + (w - 1366 * s) / 2 + x * s, Y + (h - 768 * s) / 2 + y * s }')
  xdotool mousemove "$x" "$y"
}
click_page() { page_point "$1" "$2"; xdotool click 1; }

shot() {
  local name="${1%.png}${suffix}.png"
  import -window root "$docs/$name"
  echo "wrote docs/$name"
}

# LET'S PLAY: the help sheet over the game page, then the game page once the sheet is gone.
play_and_shoot_game_page() {
  click_page 1121 396                    # play
  wait_for_window '^Help$'
  sleep 1
  shot help-dialog.png
  click_in '^Help$' 475 686              # the help dialog's YES
  sleep 2
  page_point 700 760
  shot game-page.png
}

wait_for_window '^AI Vexlo Cup$'
width="${size%x*}" height="${size#*x}"
if [ "$width" -gt 1366 ] && [ "$height" -gt 768 ]; then
  page_point 700 760
  xdotool key F11
  sleep 1
fi
page_point 700 760
shot camera-page.png

if [ "$size" != 1366x768 ]; then
  play_and_shoot_game_page
  exit 0
fi

click_page 1312 52                       # the settings button
wait_for_window '^Login$'
shot login-dialog.png
click_in '^Login$' 219 285               # LOGIN
# LOGIN tries the camera first, says so, and closes once it has answered.
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Login$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Login$' >/dev/null 2>&1 && xdotool key Escape
sleep 0.5

play_and_shoot_game_page

# The audience's board, F2 on the page (a click on its background gives it the keys), and the
# live page as a browser shows it.
click_page 705 430
xdotool key F2
wait_for_window 'board$'
import -window "$(xdotool search --onlyvisible --name 'board$' | head -1)" "$docs/board-window$suffix.png"
echo "wrote docs/board-window$suffix.png"
xdotool key F2
browser_flags=(--headless --disable-gpu --window-size=900,1000 --timeout=3000)
if [ "$(id -u)" -eq 0 ]; then browser_flags+=(--no-sandbox); fi
chromium "${browser_flags[@]}" --user-data-dir="$runtime/browser" \
  --screenshot="$docs/live-page$suffix.png" "http://$camera_host:8080/" >/dev/null 2>&1
echo "wrote docs/live-page$suffix.png"

# START: the ball lies on the centre spot, so the kick-off card comes up over the blurred live
# picture, with every control beside it sharp.
click_page 858 645
sleep 3
page_point 700 760
sleep 0.5
shot kick-off.png

# A second run against a camera that wants another password: the picture area says so.
if [ -x "$build/vexlo-camera-sim" ]; then
  kill "${pids[-1]}" "${pids[-2]}"
  wait "${pids[-1]}" "${pids[-2]}" 2>/dev/null || true
  # A first run again, not the match the first run left behind.
  for kind in CONFIG DATA CACHE STATE; do
    rm -rf "${runtime:?}/$kind" && mkdir -p "$runtime/$kind"
  done
  "$build/vexlo-camera-sim" --host "$camera_host" --port 9527 --password not-plork \
    >/dev/null 2>&1 &
  pids+=($!)
  (cd "$build" && exec ./vexlo-cup) >/dev/null 2>&1 &
  pids+=($!)
  wait_for_window '^AI Vexlo Cup$'
  click_page 1121 396                    # play
  wait_for_window '^Help$'
  click_in '^Help$' 475 686              # the help dialog's YES
  sleep 2
  page_point 700 760
  shot camera-login-refused.png
fi
