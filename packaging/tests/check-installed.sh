#!/usr/bin/env bash
# What an installed Lesson Desk must hold and do, under PREFIX: the layout, the lessondesk
# command's answers and exit codes, and a program started from it offscreen in a fresh home
# folder, which gets its sample files.
#   check-installed.sh PREFIX PROGRAMS_TXT
set -euo pipefail
prefix="$1" catalog="$2"
fail() { echo "FAIL: $*"; exit 1; }

command="$prefix/bin/lessondesk"
[ -x "$command" ] || fail "no $command"
programs=$(grep -E '^[a-z]' "$catalog" | cut -d'|' -f1 | tr -d ' ')
for program in $programs; do
  title="${program^}"
  [ -x "$prefix/libexec/lessondesk/$title" ] || fail "no program $title"
  [ -f "$prefix/share/applications/org.lessondesk.$title.desktop" ] || fail "no desktop entry for $program"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/org.lessondesk.$title.svg" ] || fail "no icon for $program"
done
# The programs that read Access files and decode pictures apart from the programs.
for helper in lessondesk-access-reader lessondesk-picture-decoder; do
  [ -x "$prefix/libexec/lessondesk/$helper" ] || fail "no helper program $helper"
done
[ -f "$prefix/share/metainfo/org.lessondesk.lessondesk.metainfo.xml" ] || fail "no AppStream data"
# The Query Lab beside the programs.
[ -x "$prefix/libexec/lessondesk/Querylab" ] || fail "no Query Lab"
[ -f "$prefix/share/applications/org.lessondesk.Querylab.desktop" ] || fail "no desktop entry for the Query Lab"
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.lessondesk.Querylab.svg" ] || fail "no icon for the Query Lab"
[ -f "$prefix/share/metainfo/org.lessondesk.querylab.metainfo.xml" ] || fail "no AppStream data for the Query Lab"
[ -f "$prefix/share/doc/lessondesk/copyright" ] || fail "no copyright file"
for tool in "$prefix"/bin/*; do
  [ -f "$prefix/share/man/man1/$(basename "$tool").1.gz" ] || fail "no manual page for $(basename "$tool")"
done

samples="$prefix/share/lessondesk/samples"
[ -f "$samples/fitroster/Health.mdb" ] || fail "no fitroster sample database"
[ -f "$samples/gradesheet/marks.csv" ] || fail "no gradesheet sample file"
writable=$(find "$samples" -type f -perm /222 | head -n 3)
[ -z "$writable" ] || fail "sample files are writable: $writable"

[ "$("$command" --list | wc -l)" -eq "$(wc -w <<<"$programs")" ] || fail "--list does not give one line a program"
"$command" --list | grep -q '^gridcheck ' || fail "--list lacks gridcheck"
set +e
"$command" nosuch >/dev/null 2>"$prefix/wrong.txt"; code=$?
set -e
[ $code -eq 2 ] || fail "a wrong program name exits with $code, not 2"
grep -q 'nosuch' "$prefix/wrong.txt" && grep -q '^gridcheck ' "$prefix/wrong.txt" || fail "a wrong name is not named with the list"

# Without a display the command and a program started on its own say so in one line and end
# with 1; the list still answers.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
no_display="Lesson Desk needs a graphical desktop session: no display was found (DISPLAY and WAYLAND_DISPLAY are unset)."
for run in "$command" "$command gridcheck" "$prefix/libexec/lessondesk/Gridcheck" "$command querylab" \
           "$prefix/libexec/lessondesk/Querylab"; do
  set +e
  said="$("${headless[@]}" HOME="$prefix/headless" $run 2>&1)"; code=$?
  set -e
  [ $code -eq 1 ] && [ "$said" = "$no_display" ] || fail "without a display, $run ended with $code and said: $said"
done
[ ! -e "$prefix/headless/Lesson Desk" ] || fail "without a display, a working folder was made"
"${headless[@]}" "$command" --list | grep -q '^gridcheck ' || fail "--list does not answer without a display"

# A program started from the prefix in a fresh home: still running when stopped means it
# came up; its working folder holds the samples, the user's own file survives.
export HOME="$prefix/home"
unset XDG_CONFIG_HOME LESSONDESK_PROGRAMS LESSONDESK_DATA LESSONDESK_WORK
work="$HOME/Lesson Desk/fitroster"
mkdir -p "$work"
echo "mine" >"$work/HealthBackup.mdb"
set +e
QT_QPA_PLATFORM=offscreen timeout 4 "$command" fitroster; code=$?
set -e
[ $code -eq 124 ] || fail "the installed fitroster ended with $code before it was stopped"
[ -f "$work/Health.mdb" ] && [ -w "$work/Health.mdb" ] || fail "Health.mdb was not copied into $work as the user's file"
[ "$(cat "$work/HealthBackup.mdb")" = mine ] || fail "the user's HealthBackup.mdb was replaced"
# The Query Lab comes up the same way, with the databases' folders made for it.
set +e
QT_QPA_PLATFORM=offscreen timeout 4 "$command" querylab; code=$?
set -e
[ $code -eq 124 ] || fail "the installed Query Lab ended with $code before it was stopped"
[ -f "$HOME/Lesson Desk/townbook/Cities.mdb" ] || fail "the Query Lab was started without the databases' folders"
echo "installed layout under $prefix is complete"
