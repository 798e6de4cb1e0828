#!/usr/bin/env bash
# Regenerates every picture of the collection into resources/image.
# Builds the generator in build-artwork (or $VEXLO_ARTWORK_BUILD) and runs it headless.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VEXLO_ARTWORK_BUILD:-$root/build-artwork}"

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target vexlo-artwork -j"$(nproc)"
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
  "$build/tools/artwork/vexlo-artwork" "$root/resources/image"
