#!/usr/bin/env bash
# Makes the picture of one program's main window, offscreen, in a temporary working folder
# holding the program's sample files.
#   make-picture.sh PROGRAM EXECUTABLE SNAPSHOT_LIBRARY SAMPLES_DIR [OUT.png [KEPT.png COMPARE]]
# Without OUT, the picture is made and checked, then thrown away. With KEPT and the compare
# tool, the picture made is compared with the one kept in the source tree, and a difference
# beyond the tool's tolerance fails with the command that remakes it (the tests do that, so
# the pictures in the README and the gallery cannot go stale).
set -euo pipefail
program="$1" executable="$(realpath "$2")" snapshot="$(realpath "$3")" samples="$4" out="${5:-}"
kept="${6:-}" compare="${7:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -d "$samples" ]; then
  cp -r "$samples/." "$work/"
  chmod -R u+w "$work"
fi
# Windows whose grid fills only when asked are pictured after their first listing; the word
# clock before its first tick, so its picture shows the design's sentence, not the time.
settle=""
case "$program" in
  lodgeledger) press=btnList ;;
  townbook) press=btnAll ;;
  hourspeak) press="" settle=300 ;;
  *) press="" ;;
esac
picture="$work/.picture.png"
(cd "$work" && env -u LC_ALL -u LC_TIME -u LC_MONETARY LANG=en_ZA.UTF-8 LC_NUMERIC=en_US.UTF-8 \
  QT_QPA_PLATFORM=offscreen LESSON_PICTURE="$picture" LESSON_PICTURE_PRESS="$press" LESSON_PICTURE_SETTLE="$settle" \
  LD_PRELOAD="$snapshot" timeout 60 "$executable")
# A PNG file begins with these eight bytes.
[ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || {
  echo "$program: no picture was made"; exit 1; }
if [ -n "$out" ]; then
  mkdir -p "$(dirname "$out")"
  cp "$picture" "$out"
fi
if [ -n "$kept" ]; then
  if ! verdict="$("$compare" "$kept" "$picture")"; then
    echo "$program: the picture $kept is stale ($verdict)."
    echo "Remake it with:  scripts/pictures $program"
    [ -n "$out" ] && echo "The window as it is now: $out"
    exit 1
  fi
  echo "$program: picture made, as kept ($verdict)"
  exit 0
fi
echo "$program: picture made"
