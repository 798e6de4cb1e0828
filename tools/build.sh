#!/usr/bin/env bash
# Builds into a build folder, quietly: one line while something is built, and the build's own
# output only when it fails (it is kept in FOLDER/build.log).
#
#   build.sh FOLDER [-DNAME=VALUE]... [TARGET]...
#
# The folder is configured when it has no build system yet or when a -D option differs from
# its cache; otherwise CMake's build itself notices a changed CMakeLists.txt. Without
# targets everything is built. A new folder uses Ninja, whose check that nothing changed
# takes a few milliseconds; a folder made earlier keeps its generator.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="$1"
shift
options=()
targets=()
for argument in "$@"; do
  case "$argument" in
    -D*) options+=("$argument") ;;
    *) targets+=("$argument") ;;
  esac
done
log="$folder/build.log"

cache="$folder/CMakeCache.txt"
needs_configure=false
if [ ! -f "$cache" ] || { [ ! -f "$folder/build.ninja" ] && [ ! -f "$folder/Makefile" ]; }; then
  needs_configure=true
else
  for option in "${options[@]}"; do
    name="${option#-D}"
    name="${name%%=*}"
    value="${option#*=}"
    if ! grep -qE "^${name}(:[A-Z]+)?=${value}\$" "$cache"; then
      needs_configure=true
    fi
  done
fi

generator=()
if [ ! -f "$cache" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi

# Whether the build has anything to do: Ninja can tell at once; with Make, the build says.
work_to_do() {
  if [ -f "$folder/build.ninja" ]; then
    ! ninja -C "$folder" -n "${targets[@]}" 2>/dev/null | grep -q "no work to do"
  else
    true
  fi
}

configure_and_build() {
  if $needs_configure; then
    cmake -S "$top" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
  fi
  local flags=()
  # CMake's own CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs; else one per core.
  if [ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    flags+=(--parallel "$(nproc)")
  fi
  for target in "${targets[@]}"; do
    flags+=(--target "$target")
  done
  cmake --build "$folder" "${flags[@]}"
}

mkdir -p "$folder"
if $needs_configure || work_to_do; then
  echo "Building ${targets[*]:-everything} in $folder ..." >&2
  if ! configure_and_build >"$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed; its output is above and in $log" >&2
    exit 1
  fi
fi
