#!/usr/bin/env bash
# The desktop entries and the AppStream data pass freedesktop.org's validators, and every
# program, and the Query Lab, has an icon of its own.
#   validate.sh BUILD_PACKAGING_DIR SOURCE_PACKAGING_DIR PROGRAMS_TXT
set -euo pipefail
built="$1" source="$2" catalog="$3"
status=0

entries=("$source/org.lessondesk.LessonDesk.desktop" "$built"/applications/*.desktop)
for entry in "${entries[@]}"; do
  # The validator prints hints too; only errors and warnings fail the entry.
  if ! out="$(desktop-file-validate "$entry" 2>&1)" || grep -qE 'error:|warning:' <<<"$out"; then
    echo "desktop-file-validate $entry:"; echo "$out"; status=1
  fi
done
appstreamcli validate --no-net --explain "$built/org.lessondesk.lessondesk.metainfo.xml" || status=1
appstreamcli validate --no-net --explain "$built/org.lessondesk.querylab.metainfo.xml" || status=1

programs=$(grep -E '^[a-z]' "$catalog" | cut -d'|' -f1 | tr -d ' ')
count=$(wc -w <<<"$programs")
# The programs', the launcher's and the Query Lab's.
if [ "${#entries[@]}" -ne $((count + 2)) ]; then
  echo "expected $((count + 2)) desktop entries, found ${#entries[@]}"; status=1
fi
for program in $programs lessondesk querylab; do
  icon="$source/icons/$program.svg"
  [ -f "$icon" ] || { echo "no icon $icon"; status=1; continue; }
  grep -q '<svg' "$icon" || { echo "$icon is not an SVG picture"; status=1; }
done
repeated=$(cd "$source/icons" && sha256sum ./*.svg | sort | uniq -D -w 64 || true)
if [ -n "$repeated" ]; then
  echo "icons repeated:"; echo "$repeated"; status=1
fi
exit $status
