#!/usr/bin/env bash
# Brings the translation files up to date with the words in the code: new texts are added
# unfinished, texts no longer used are dropped. Translate the new ones in the .ts file (with
# Qt Linguist or by hand); the build compiles it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
for ts in resources/translations/*.ts; do
  lupdate -no-obsolete -locations none camera console tournament app -ts "$ts"
done
