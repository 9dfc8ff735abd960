#!/bin/sh
# Installs the build into a fresh prefix, checks that every file is in its place, and runs the
# installed launcher: the data folder it prepares, the files it copies and keeps, and how it
# starts the program.
#   check-install.sh BUILD WORK APP_ID SIZE...
set -u
build=$1
work=$2
id=$3
shift 3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check_file() {
  [ -f "$1" ] || fail "missing $1"
}
check_same() { # what, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}
mode_of() {
  stat -c %a -- "$1"
}

rm -rf -- "$work"
mkdir -p -- "$work"
prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed (is everything built?)" >&2
  exit 1
fi

# --- the tree ---------------------------------------------------------------------------
for p in bin/vexal bin/vexal-dbz bin/vexal2000; do
  [ -x "$prefix/$p" ] || fail "$p is missing or not executable"
done
check_file "$prefix/share/applications/$id.desktop"
check_file "$prefix/share/metainfo/$id.metainfo.xml"
check_file "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
for size in "$@"; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  check_file "$png"
  [ -f "$png" ] || continue
  # The PNG signature, then the width and height of the IHDR chunk.
  check_same "signature of $png" "137 80 78 71 13 10 26 10" "$(od -An -tu1 -N8 "$png" | xargs)"
  dims=$(od -An -tu1 -j16 -N8 "$png" | xargs)
  set -- $dims "$@"
  w=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
  h=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
  shift 8
  check_same "size of $png" "${size}x$size" "${w}x$h"
done
unreadable=$(find "$prefix" -type f ! -perm -444)
check_same "installed files not readable by everyone" "" "$unreadable"
desktop=$prefix/share/applications/$id.desktop
grep -qx "Exec=vexal2000" "$desktop" || fail "the desktop entry does not start the launcher"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -q "^Categories=.*ContactManagement;" "$desktop" || fail "the desktop entry is not in ContactManagement"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" \
  || fail "the metainfo file does not name the desktop entry"
src=$(cd "$(dirname "$0")/../.." && pwd)
for t in "$src"/templates/*; do
  [ -f "$t" ] && check_file "$prefix/share/vexal2000/templates/$(basename "$t")"
done
[ -f "$src/help/Vexal2K.html" ] && check_file "$prefix/share/vexal2000/help/Vexal2K.html"

# --- the launcher, as installed, with the installed shared files ------------------------
home=$work/home
mkdir -p "$home"
out=$(HOME=$home XDG_DATA_HOME= VEXAL_PREPARE_ONLY=1 "$prefix/bin/vexal2000")
check_same "data folder without XDG_DATA_HOME" "$home/.local/share/vexal2000" "$out"
check_same "mode of the data folder" 700 "$(mode_of "$home/.local/share/vexal2000")"
for t in "$prefix"/share/vexal2000/templates/*; do
  [ -f "$t" ] && check_file "$home/.local/share/vexal2000/Templates/$(basename "$t")"
done
[ -f "$prefix/share/vexal2000/help/Vexal2K.html" ] && check_file "$home/.local/share/vexal2000/Vexal2K.html"

# --- the launcher in a prefix of its own, with a stand-in for the program ---------------
fake=$work/fake
mkdir -p "$fake/bin" "$fake/share/vexal2000/templates" "$fake/share/vexal2000/help" "$work/path"
cp "$prefix/bin/vexal2000" "$fake/bin/vexal2000"
cat >"$fake/bin/vexal" <<'STUB'
#!/bin/sh
{ pwd; for a in "$@"; do printf '<%s>\n' "$a"; done; } >"$VEXAL_TEST_RECORD"
STUB
chmod +x "$fake/bin/vexal"
echo shipped >"$fake/share/vexal2000/templates/Card.html"
echo shipped >"$fake/share/vexal2000/templates/기본.html"
echo shipped >"$fake/share/vexal2000/help/Vexal2K.html"
ln -s "$fake/bin/vexal2000" "$work/path/vexal2000"

xdg=$work/xdg
data=$xdg/vexal2000
# A folder brought over from Windows: other letter case, one template changed by its user.
mkdir -p "$data/TEMPLATES"
chmod 755 "$data"
echo mine >"$data/TEMPLATES/card.HTML"
echo mine >"$data/vexal2k.html"
record=$work/record
# Started through a link found on PATH, as a desktop entry starts it.
PATH="$work/path:$PATH" XDG_DATA_HOME=$xdg VEXAL_TEST_RECORD=$record vexal2000 "two words" '' x \
  || fail "the launcher did not start the program"
check_same "working folder and arguments" "$(printf '%s\n' "$data" '<two words>' '<>' '<x>')" "$(cat "$record" 2>/dev/null)"
check_same "mode of an existing data folder" 700 "$(mode_of "$data")"
check_same "a template of the user" mine "$(cat "$data/TEMPLATES/card.HTML")"
check_same "a missing template" shipped "$(cat "$data/TEMPLATES/기본.html" 2>/dev/null)"
check_same "the help page of the user" mine "$(cat "$data/vexal2k.html")"
[ ! -e "$data/Templates" ] || fail "a second template folder was made beside TEMPLATES"
[ ! -e "$data/Vexal2K.html" ] || fail "a second help page was copied beside vexal2k.html"
[ ! -e "$data/TEMPLATES/Card.html" ] || fail "a template was copied beside the user's card.HTML"
leftovers=$(find "$data" -name '*.new.*')
check_same "temporary copies left behind" "" "$leftovers"

# A data folder that cannot be made: reported, and the program is not started.
: >"$work/blocker"
rm -f "$record"
if XDG_DATA_HOME=$work/blocker VEXAL_TEST_RECORD=$record "$fake/bin/vexal2000" 2>"$work/err"; then
  fail "the launcher succeeded without a data folder"
fi
[ ! -e "$record" ] || fail "the program was started without a data folder"
grep -q "cannot create the data folder" "$work/err" || fail "no message for a data folder that cannot be made"

# A missing program is reported.
rm -f "$fake/bin/vexal"
if XDG_DATA_HOME=$xdg "$fake/bin/vexal2000" 2>"$work/err"; then
  fail "the launcher succeeded without the program"
fi
grep -q "is missing" "$work/err" || fail "no message for a missing program"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree and launcher: all checks passed"
