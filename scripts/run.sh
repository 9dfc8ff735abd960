#!/bin/sh
# Installs what is missing, builds, prepares the data folder and starts the program in it.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
sh "$top/scripts/install-deps.sh"
sh "$top/scripts/build.sh"

data="${XDG_DATA_HOME:-$HOME/.local/share}/vexal2000"
mkdir -p "$data"
chmod 700 "$data"

# The postal code table: imported once from the former six-digit list when one lies beside the
# project and the data folder has none yet.
csv="$top/../shared/data/zipcode.csv"
if [ -f "$csv" ] && [ ! -f "$data/ZipCode.DBZ" ]; then
  "$top/build/bin/vexal-dbz" zipcode import "$csv" "$data/ZipCode.DBZ" || true
fi

# The shipped print templates and the help page: placed when missing, never over the user's own.
mkdir -p "$data/Templates"
for template in "$top/templates/"*; do
  [ -f "$template" ] || continue
  target="$data/Templates/$(basename "$template")"
  [ -e "$target" ] || cp "$template" "$target"
done
if [ -f "$top/help/Vexal2K.html" ] && [ ! -e "$data/Vexal2K.html" ]; then
  cp "$top/help/Vexal2K.html" "$data/Vexal2K.html"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "뮤렌 2000: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "The program is built in $top/build/bin and its data folder is $data." >&2
  echo "Start it from a desktop session, or set QT_QPA_PLATFORM=offscreen to run it without a screen." >&2
  exit 1
fi

cd "$data"
exec "$top/build/bin/vexal"
