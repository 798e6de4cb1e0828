#!/usr/bin/env bash
# Builds what the program needs, when something changed, and starts it from this folder,
# where it reads camera.ini. With no camera configured (no camera.ini beside this
# repository's README, no VEXLO_CAM_HOST and none kept by the login box), it first starts the
# simulated camera on 127.0.0.1 and points the program at it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEXLO_BUILD_DIR:-$top/build}"

bash "$top/tools/install-deps.sh"
# Warnings as errors belong to the tests' build folder alone.
bash "$top/tools/build.sh" "$build_dir" -DVEXLO_WERROR=OFF vexlo-cup vexlo-camera-sim
# The program and its forms as an installed program has them, inside the build folder, so that
# it finds its forms from this folder.
stage="$build_dir/stage"
cmake --install "$build_dir" --prefix "$stage" >/dev/null

cd "$top"
if [ -f "$build_dir/camera.ini" ]; then
  echo "Note: $build_dir/camera.ini is not read; the program reads $top/camera.ini" >&2
fi

simulator_pid=""
stop_simulator() {
  if [ -n "$simulator_pid" ]; then
    kill "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
  fi
}
trap stop_simulator EXIT

start_simulator() {
  "$build_dir/vexlo-camera-sim" --host 127.0.0.1 --port 9527 >/dev/null &
  simulator_pid=$!
}

# The login box keeps the camera it was given in this file, which counts after camera.ini and
# the variables: a camera chosen there is the one to use, not the simulated one.
kept_login="${XDG_CONFIG_HOME:-$HOME/.config}/vexlo-cup/camera-login.ini"
if [ ! -f camera.ini ] && [ -z "${VEXLO_CAM_HOST:-}" ]; then
  if [ ! -f "$kept_login" ]; then
    echo "No camera configured: starting the simulated camera on 127.0.0.1:9527" >&2
    start_simulator
    export VEXLO_CAM_HOST=127.0.0.1
  elif grep -qx 'host = "127.0.0.1"' "$kept_login"; then
    # The simulated camera's address, kept from an earlier run's login box.
    echo "The login box chose 127.0.0.1: starting the simulated camera there on port 9527" >&2
    start_simulator
  fi
fi

"$stage/bin/vexlo-cup" "$@"
