#!/usr/bin/env bash
# Builds the program and starts it. With no camera configured (no camera.ini beside this
# repository's README and no VEXLO_CAM_HOST), it first starts the simulated camera on
# 127.0.0.1 and points the program at it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEXLO_BUILD_DIR:-$top/build}"
bash "$top/tools/build.sh"

cd "$build_dir"
if [ -f "$top/camera.ini" ]; then
  cp "$top/camera.ini" "$build_dir/camera.ini"
fi

simulator_pid=""
stop_simulator() {
  if [ -n "$simulator_pid" ]; then
    kill "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
  fi
}
trap stop_simulator EXIT

if [ ! -f "$build_dir/camera.ini" ] && [ -z "${VEXLO_CAM_HOST:-}" ]; then
  echo "No camera configured: starting the simulated camera on 127.0.0.1:9527" >&2
  "$build_dir/vexlo-camera-sim" --host 127.0.0.1 --port 9527 >/dev/null &
  simulator_pid=$!
  export VEXLO_CAM_HOST=127.0.0.1
fi

"$build_dir/vexlo-cup" "$@"
