#!/usr/bin/env bash
# Installs, from Debian 12's own packages, everything that building the quiz,
# running it and running its tests need. Safe to run again.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -- bash "$0" "$@"
fi

packages=(
    # build
    build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    # Qt's own Russian texts (the standard buttons of message boxes)
    qt6-translations-l10n
    # the sanitizer build and the fuzzers
    clang libclang-rt-14-dev
    # fonts that stand in for the ones the windows name, all with Cyrillic
    fonts-liberation2 fonts-sil-andika fonts-urw-base35 fonts-dejavu-core fontconfig
    # the end-to-end test: a private X server, the window managers it runs
    # the program under, the accessibility bus and tools to look at and
    # drive windows
    xvfb xauth x11-utils xdotool openbox xfwm4 metacity dbus dbus-x11 at-spi2-core
    python3 python3-pyatspi python3-gi gir1.2-atspi-2.0 imagemagick
)

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}"
