#!/bin/sh
# Runs the freedesktop validators over the installed desktop entry and metainfo file.
#   validate.sh PREFIX APP_ID
# Exit 77 (skipped) when neither validator is installed (packages desktop-file-utils and
# appstream).
set -u
prefix=$1
id=$2
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml

ran=0
status=0
if command -v desktop-file-validate >/dev/null 2>&1; then
  ran=1
  # It prints nothing for a valid entry; hints count as faults too.
  out=$(desktop-file-validate "$desktop" 2>&1)
  if [ $? -ne 0 ] || [ -n "$out" ]; then
    echo "desktop-file-validate $desktop:" >&2
    echo "$out" >&2
    status=1
  else
    echo "desktop-file-validate: $desktop is valid"
  fi
else
  echo "desktop-file-validate is not installed (package desktop-file-utils): not checked"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  ran=1
  if ! appstreamcli validate --no-net --pedantic "$metainfo"; then
    status=1
  fi
else
  echo "appstreamcli is not installed (package appstream): not checked"
fi
[ "$ran" -eq 1 ] || exit 77
exit "$status"
