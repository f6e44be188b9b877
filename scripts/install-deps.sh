#!/bin/sh
# Installs every Debian package that building, running and testing Quorva needs.
set -eu
packages="build-essential cmake ninja-build pkg-config ccache
qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libqt6svg6 libgl-dev
libgtest-dev libgmock-dev libbenchmark-dev
openjdk-17-jdk-headless openjdk-17-jdk xterm fonts-ipafont
xvfb xauth x11-utils x11-xserver-utils xdotool openbox imagemagick poppler-utils desktop-file-utils
libxcb-damage0-dev libxtst-dev libxdamage-dev
cups-daemon cups-client
dpkg-dev lintian appstream debootstrap"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
