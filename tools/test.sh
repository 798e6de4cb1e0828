#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors into a folder of its
# own (build-tests/, or $VEXLO_TEST_BUILD_DIR), so that its options never reach the program's
# build, and runs the whole test suite headless.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEXLO_TEST_BUILD_DIR:-$top/build-tests}"
bash "$top/tools/install-deps.sh"
bash "$top/tools/build.sh" "$build_dir" -DVEXLO_WERROR=ON

export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
