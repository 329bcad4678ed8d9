#!/usr/bin/env bash
# The layers depend one way: platform <- core <- documents <- accounts <- app.
# A file may include its own layer's headers and those of the layers below,
# never a higher one's (a lower layer reaches a higher one by object name or
# by a callback that app installs). tests/CMakeLists.txt holds each test to
# the layer it links; bench/ may include anything.
# Usage: check-layers.sh [project root]; prints every upward include, exits 1 if any.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
layers=(platform core documents accounts app)
status=0
for i in "${!layers[@]}"; do
  layer=${layers[$i]}
  [ -d "$root/src/$layer" ] || continue
  higher=("${layers[@]:$((i + 1))}")
  [ ${#higher[@]} -gt 0 ] || continue
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "${higher[*]}"))/"
  if hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
                 "$pattern" "$root/src/$layer"); then
    while IFS= read -r hit; do
      echo "upward include in $layer: ${hit#"$root"/}"
    done <<< "$hits"
    status=1
  fi
done
exit $status
