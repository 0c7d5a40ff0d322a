#!/usr/bin/env bash
# Makes the picture of one program's main window, offscreen, in a temporary working folder
# holding the program's sample files.
#   make-picture.sh PROGRAM EXECUTABLE SNAPSHOT_LIBRARY SAMPLES_DIR [OUT.png]
# Without OUT, the picture is made and checked, then thrown away (the test does that).
set -euo pipefail
program="$1" executable="$(realpath "$2")" snapshot="$(realpath "$3")" samples="$4" out="${5:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -d "$samples" ]; then
  cp -r "$samples/." "$work/"
  chmod -R u+w "$work"
fi
# Windows whose grid fills only when asked are pictured after their first listing.
case "$program" in
  lodgeledger) press=btnList ;;
  townbook) press=btnAll ;;
  *) press="" ;;
esac
picture="$work/.picture.png"
(cd "$work" && env -u LC_ALL -u LC_TIME -u LC_MONETARY LANG=en_ZA.UTF-8 LC_NUMERIC=en_US.UTF-8 \
  QT_QPA_PLATFORM=offscreen LESSON_PICTURE="$picture" LESSON_PICTURE_PRESS="$press" \
  LD_PRELOAD="$snapshot" timeout 60 "$executable")
# A PNG file begins with these eight bytes.
[ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || {
  echo "$program: no picture was made"; exit 1; }
if [ -n "$out" ]; then
  cp "$picture" "$out"
fi
echo "$program: picture made"
