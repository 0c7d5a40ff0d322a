#!/usr/bin/env bash
# cmake --install into a temporary prefix, without root, then the checks of an installed suite.
#   install.sh BUILD_DIR PROGRAMS_TXT
set -euo pipefail
build="$1" catalog="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
bash "$(dirname "$0")/check-installed.sh" "$tmp/usr" "$catalog"
