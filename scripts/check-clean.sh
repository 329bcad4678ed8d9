#!/usr/bin/env bash
# `make clean` removes what the build made and keeps a shop's data in the
# program folder: a small build folder with one built file and a shop beside
# it, cleaned through the project's Makefile.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
b="$work/build"
mkdir -p "$b/bin/jxcplcolumn"
cat > "$b/build.ninja" <<'NINJA'
rule make
  command = touch $out
build bin/corvane: make
NINJA
ninja -C "$b" >/dev/null
for f in dbOffice.db filename.ini jxcplcolumn/CGJH.col XSDJ.chm; do echo shop > "$b/bin/$f"; done
make -s -C "$root" clean BUILD="$b" ASAN_BUILD="$work/none"
[ ! -e "$b/bin/corvane" ] || { echo "built file left: bin/corvane"; exit 1; }
for f in dbOffice.db filename.ini jxcplcolumn/CGJH.col XSDJ.chm; do
  [ "$(cat "$b/bin/$f")" = shop ] || { echo "shop file lost: $f"; exit 1; }
done
echo "clean keeps the shop"
