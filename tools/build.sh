#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (or $VEXLO_BUILD_DIR).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEXLO_BUILD_DIR:-$top/build}"

bash "$top/tools/install-deps.sh"
# Build messages go to standard error: the program's standard output carries match events only.
cmake -S "$top" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" >&2
