#!/usr/bin/env bash
# Installs the Debian 12 packages Velmora needs to build, test and run.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  build-essential clang-16 libclang-rt-16-dev lld-16 cmake ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-declarative-dev qt6-qpa-plugins qml6-module-qtqml qml6-module-qtqml-models
  qml6-module-qtqml-workerscript qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel
  qt6-shadertools-dev qt6-shader-baker
  qt6-multimedia-dev qml6-module-qtmultimedia gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-libav ffmpeg libavformat-dev libavcodec-dev libavutil-dev
  qt6-webengine-dev qml6-module-qtwebengine qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0
  libsqlite3-dev libsimdjson-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev libjwt-dev libicu-dev
  fonts-inter fonts-noto-core xvfb xauth openssl dbus dbus-x11 gnome-keyring imagemagick
  # The on-screen benches: their screen clock reads the X server (DAMAGE, XTest), xdotool drives
  # the windows; the walk signs in with curl and sets its device up with sqlite3.
  libx11-dev libxdamage-dev libxtst-dev libxext-dev xdotool curl sqlite3
  # The desktop entry's test validates it and opens a link through it.
  desktop-file-utils xdg-utils
  # A window manager for the tests and walks that check full screen: without one the X server
  # keeps the window's geometry whatever it asks for.
  openbox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${#missing[@]} package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
