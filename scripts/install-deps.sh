#!/bin/sh
# Installs the Debian 12 packages needed to build, run and test the program, and only those
# that are missing; with everything present it returns at once. The second line of packages is
# the desktop the desktop tests start (tests/desktop): X server, window manager, Korean input
# method, accessibility bus and its client, and the screen reader (Orca, speaking through
# speech-dispatcher's dummy module into ALSA's null device).
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-multimedia-dev qt6-translations-l10n
libsodium-dev libicu-dev libzip-dev qtkeychain-qt6-dev libgtest-dev libgl-dev fonts-nanum strace desktop-file-utils appstream ccache clang-format
radicale xandikos pulseaudio python3-icalendar
xvfb openbox ibus ibus-hangul xdotool x11-utils dbus-x11 at-spi2-core python3-pyatspi orca speech-dispatcher speech-dispatcher-audio-plugins python3-speechd"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
