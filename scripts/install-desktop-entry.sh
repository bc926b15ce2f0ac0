#!/usr/bin/env bash
# Makes the built client the handler of velmora: links for the current user: a desktop entry in
# the user's applications folder, registered with xdg-mime. A link opened while the client runs
# goes to the running client.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-build-run}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
CLIENT="$BUILD_DIR/bin/Velmora"
if [ ! -x "$CLIENT" ]; then
  echo "install-desktop-entry: no client at $CLIENT (build it first, e.g. scripts/run.sh)" >&2
  exit 1
fi

APPS=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$APPS"
ENTRY="$APPS/velmora.desktop"
cat >"$ENTRY" <<ENTRY_END
[Desktop Entry]
Type=Application
Name=Velmora
Comment=Films and series
Exec="$CLIENT" %u
Icon=$ROOT/assets/images/appicon.png
Terminal=false
Categories=AudioVideo;Video;
MimeType=x-scheme-handler/velmora;
StartupWMClass=velmora
ENTRY_END

if command -v update-desktop-database >/dev/null 2>&1; then update-desktop-database "$APPS" || true; fi
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default velmora.desktop x-scheme-handler/velmora
  echo "install-desktop-entry: $ENTRY handles velmora: links"
else
  echo "install-desktop-entry: $ENTRY written; xdg-mime is missing, so velmora: links are not registered" >&2
fi
