#!/usr/bin/env bash
# Parses every source of the program for arm64 with Debian's cross compiler and the flags the
# build gives each file (from the build folder's compile_commands.json). Only the headers of
# this machine's own libraries are at hand, so they come after the cross compiler's, for
# which -idirafter keeps the cross C library and compiler headers first: an x86-only header
# such as <immintrin.h> is then not found, as on an arm64 machine.
# Usage: check-arm64.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir="${1:?usage: check-arm64.sh BUILD_DIR}"
compiler=aarch64-linux-gnu-g++
if ! command -v "$compiler" >/dev/null; then
  echo "check-arm64.sh: $compiler is missing (package g++-aarch64-linux-gnu)" >&2
  exit 2
fi
commands="$build_dir/compile_commands.json"
if [[ ! -r "$commands" ]]; then
  echo "check-arm64.sh: $commands is missing (configure with CMAKE_EXPORT_COMPILE_COMMANDS)" >&2
  exit 2
fi

# One command a file: the cross compiler with the flags that matter for parsing it
# (includes, definitions, the language level and code model, warnings as errors).
mapfile -t checks < <(python3 - "$commands" "$PWD" "$compiler" <<'PY'
import json, os, shlex, sys
commands, top, compiler = sys.argv[1:4]
for entry in json.load(open(commands)):
    path = os.path.relpath(entry["file"], top)
    if path.split("/")[0] not in ("app", "camera", "common", "console", "tournament", "vision", "resources"):
        continue
    words = shlex.split(entry["command"])
    flags, i = [], 1
    while i < len(words):
        word = words[i]
        if word in ("-I", "-isystem", "-D", "-include"):
            word, i = word + words[i + 1], i + 1
        if word.startswith(("-I", "-isystem")):
            directory = word[2:] if word.startswith("-I") else word[len("-isystem"):]
            # The host's headers after the cross compiler's own.
            flags.append("-idirafter" + directory if directory.startswith("/usr/") else word)
        elif word.startswith(("-D", "-std=", "-W", "-f", "-include")):
            flags.append(word)
        i += 1
    flags += ["-idirafter/usr/include/x86_64-linux-gnu", "-idirafter/usr/include"]
    command = [compiler, "-fsyntax-only"] + flags + [path]
    print(" ".join(shlex.quote(word) for word in command) +
          " || { echo " + shlex.quote("check-arm64.sh: " + path + " does not compile for arm64") +
          " >&2; exit 1; }")
PY
)
if [[ ${#checks[@]} -eq 0 ]]; then
  echo "check-arm64.sh: no program sources in $commands" >&2
  exit 2
fi
status=0
printf '%s\n' "${checks[@]}" | xargs -d '\n' -n 1 -P "${VEXLO_CHECK_JOBS:-4}" bash -c || status=1
echo "check-arm64.sh: ${#checks[@]} sources parsed for arm64"
exit "$status"
