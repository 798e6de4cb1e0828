#!/usr/bin/env bash
# Fails when a folder of the program includes a folder at or above its own layer, or when the
# detection code includes a widget header. Argument: Qt's QtWidgets header folder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
widgets_dir="${1:?usage: check-layers.sh QTWIDGETS_INCLUDE_DIR}"
if [[ ! -e "$widgets_dir/QWidget" ]]; then
  echo "check-layers.sh: $widgets_dir holds no QWidget header" >&2
  exit 2
fi

# From the bottom up. A folder includes its own headers and those of lower layers only.
declare -A layer=([common]=0 [resources]=0 [vision]=1 [camera]=2 [console]=3 [tournament]=4 [app]=5)
status=0
for folder in "${!layer[@]}"; do
  while IFS=: read -r file line text; do
    included="${text#*\"}"
    included="${included%%\"*}"
    target="${included%%/*}"
    if [[ "$target" != "$folder" && -n "${layer[$target]+set}" &&
      ${layer[$target]} -ge ${layer[$folder]} ]]; then
      echo "$file:$line: $folder/ includes $included, which is not below it"
      status=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$folder" || true)
done

# Detection and the referee are plain code under the pages: no widget header.
while IFS=: read -r file line text; do
  header="${text#*<}"
  header="${header%%>*}"
  if [[ "$header" == QtWidgets/* || -e "$widgets_dir/$header" ]]; then
    echo "$file:$line: vision/ includes the widget header <$header>"
    status=1
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include <' vision || true)
exit "$status"
