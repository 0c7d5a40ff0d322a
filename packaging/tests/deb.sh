#!/usr/bin/env bash
# Builds the .deb with CPack, checks its control data and lintian's verdict, and unpacks it
# into a temporary folder (no root needed) for the checks of an installed suite.
#   deb.sh BUILD_DIR PROGRAMS_TXT
set -euo pipefail
build="$1" catalog="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/cpack/lessondesk_*.deb)
echo "built $(basename "$deb") ($(du -h "$deb" | cut -f1))"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libqt6widgets6 libsqlite3-0 libc6 qt6-qpa-plugins; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done
if command -v lintian >/dev/null; then
  # A warning that is right for this package is overridden in packaging/lintian-overrides,
  # with its reason.
  lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
fi
dpkg-deb -x "$deb" "$tmp/root"
bash "$(dirname "$0")/check-installed.sh" "$tmp/root/usr" "$catalog"
