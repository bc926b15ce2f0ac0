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

# Registering is the point: without xdg-mime nothing would open velmora: links, so nothing is written.
if ! command -v xdg-mime >/dev/null 2>&1; then
  echo "install-desktop-entry: xdg-mime is missing (package xdg-utils): velmora: links cannot be registered" >&2
  exit 1
fi

# The command as the desktop entry format wants it: bare when it has no reserved character, else in
# double quotes with \, ", ` and $ escaped. Simple launchers (xdg-open without a desktop) read the
# first word as the program, quotes and all, so a plain path stays bare.
exec_path() {
  case "$1" in
    *[[:space:]\"\'\`\$\\\<\>\~\|\&\;\*\?\#\(\)=%]*)
      local escaped
      escaped=$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
      printf '"%s"' "$escaped" ;;
    *) printf '%s' "$1" ;;
  esac
}

APPS=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$APPS"
ENTRY="$APPS/velmora.desktop"
cat >"$ENTRY" <<ENTRY_END
[Desktop Entry]
Type=Application
Name=Velmora
Comment=Films and series
Exec=$(exec_path "$CLIENT") %u
Icon=$ROOT/assets/images/appicon.png
Terminal=false
Categories=AudioVideo;Video;
MimeType=x-scheme-handler/velmora;
StartupWMClass=Velmora
ENTRY_END

if command -v update-desktop-database >/dev/null 2>&1; then update-desktop-database "$APPS" || true; fi
if command -v desktop-file-validate >/dev/null 2>&1; then desktop-file-validate "$ENTRY"; fi
xdg-mime default velmora.desktop x-scheme-handler/velmora
if [ "$(xdg-mime query default x-scheme-handler/velmora)" != velmora.desktop ]; then
  echo "install-desktop-entry: $ENTRY written, but xdg-mime did not make it the handler of velmora: links" >&2
  exit 1
fi
echo "install-desktop-entry: $ENTRY handles velmora: links"
