#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the player.
# Usage: scripts/install-deps.sh [--bench | --sanitize]
set -euo pipefail

pkgs=(
    build-essential cmake pkg-config ninja-build ccache
    qt6-base-dev qt6-qpa-plugins libqt6opengl6-dev qt6-translations-l10n
    libmpv-dev libxcb1-dev
    libcdio-dev libcdio-paranoia-dev libiso9660-dev libudf-dev libdvdread-dev libuchardet-dev
    libtag1-dev libavformat-dev libavcodec-dev libswresample-dev
    libgtest-dev googletest
    ffmpeg xvfb xauth x11-utils xdotool imagemagick openbox vcdimager genisoimage
    fonts-wqy-microhei fonts-dejavu-core python3
    dbus-daemon playerctl desktop-file-utils appstream dpkg-dev file
    at-spi2-core python3-pyatspi
    mutter xwayland
    pulseaudio pulseaudio-utils
)
if [ "${1:-}" = "--sanitize" ]; then
    pkgs+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "--bench" ]; then
    pkgs+=(mpv vlc-bin vlc-plugin-base vlc-plugin-video-output time procps)
fi

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
