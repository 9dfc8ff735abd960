#!/bin/sh
# Installs what is missing, builds, prepares the data folder and starts the program in it.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
sh "$top/scripts/install-deps.sh"
sh "$top/scripts/build.sh"

# The installed launcher prepares the data folder (mode 700, the shipped print templates and the
# help page placed when missing, never over the user's own files) and starts the program there;
# here it takes them from the source tree and the program from the build.
launch() {
  VEXAL_SHARE_DIR="$top" VEXAL_PROGRAM="$top/build/bin/vexal" "$@"
}
data=$(launch env VEXAL_PREPARE_ONLY=1 sh "$top/build/packaging/vexal2000")

# The postal code table: imported once from the former six-digit list when one lies beside the
# project and the data folder has none yet.
csv="$top/../shared/data/zipcode.csv"
if [ -f "$csv" ] && [ ! -f "$data/ZipCode.DBZ" ]; then
  "$top/build/bin/vexal-dbz" zipcode import "$csv" "$data/ZipCode.DBZ" || true
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "뮤렌 2000: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "The program is built in $top/build/bin and its data folder is $data." >&2
  echo "Start it from a desktop session, or set QT_QPA_PLATFORM=offscreen to run it without a screen." >&2
  exit 1
fi

launch exec sh "$top/build/packaging/vexal2000"
