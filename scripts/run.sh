#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in backend and the client against it.
# Without a display the client runs under Xvfb and a screenshot of its window is written.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-build-run}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac

bash scripts/install-deps.sh
# Only what is shown: the client and the stand-in backend. The tests and benchmarks are built by
# scripts/test.sh (set here too, so a folder configured earlier with them drops them).
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_MEDIA_BACKEND=gstreamer
RUN_DIR=${VELMORA_RUN_DIR:-$BUILD_DIR/run}
mkdir -p "$RUN_DIR"
rm -f "$RUN_DIR/client.log"
pids=()
# What the QML engine reported in this run: each line is a control or a view that misbehaved
# (an effect whose shader could not be read is not drawn).
qml_errors() {
  [ -f "$RUN_DIR/client.log" ] || return 0
  local n
  n=$(grep -cE '\.qml:[0-9]+|TypeError|ReferenceError|Cannot create delegate|Binding loop detected|is not a function|of null|ShaderEffect|qUncompress' \
      "$RUN_DIR/client.log" || true)
  echo "run: $n QML error(s) in this run (see $RUN_DIR/client.log)"
}
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; qml_errors; }
trap cleanup EXIT

headless=
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then headless=1; fi
standin_args=()
if [ -n "$headless" ]; then
  # The screenshot shows the main frame: the intro pages stay off and the client keeps its
  # files in the run folder, whatever an earlier run left in the user's folders.
  standin_args+=(--set on_boarding_screen_status=0)
  export VELMORA_HOME=${VELMORA_HOME:-$RUN_DIR/home}
fi

STANDIN="$BUILD_DIR/bin/velmora-standin"
if [ -x "$STANDIN" ]; then
  "$STANDIN" --port 0 --data "$RUN_DIR/standin" --push-credentials "$RUN_DIR/push-credentials.json" \
    "${standin_args[@]}" >"$RUN_DIR/standin.out" 2>"$RUN_DIR/standin.log" &
  pids+=($!)
  for _ in $(seq 1 100); do
    addr=$(grep -m1 -o 'http://127.0.0.1:[0-9]*' "$RUN_DIR/standin.out" 2>/dev/null || true)
    [ -n "$addr" ] && break
    sleep 0.1
  done
  if [ -z "${addr:-}" ]; then echo "run: the stand-in backend did not start" >&2; exit 1; fi
  export VELMORA_BACKEND_URL="$addr/admin_panel/public/api/"
  # Sign-in against the stand-in: its Google-style OAuth pages and its hosted phone check.
  export VELMORA_OAUTH_URL="$addr/oauth"
  export VELMORA_PHONE_VERIFY_URL="$addr/verify-phone"
  export VELMORA_IDENTITY_URL="$addr/identity"
  # The stand-in also plays the messaging service, with push credentials of its own.
  export VELMORA_PUSH_CREDENTIALS="$RUN_DIR/push-credentials.json"
  export VELMORA_FCM_ROOT="$addr/"
  # Comment authors without a picture get one drawn by the stand-in's avatar service.
  export VELMORA_AVATAR_URL="$addr/avatar"
  # The hosted players: look-alike YouTube and Vimeo players and the DRM service's page.
  export VELMORA_YOUTUBE_EMBED_URL="$addr/hosted/youtube/embed/"
  export VELMORA_VIMEO_PLAYER_URL="$addr/hosted/vimeo/video/"
  export VELMORA_DRM_PLAYER_URL="$addr/hosted/drm/player"
  # The cash payment's country and exchange-rate lookups.
  export VELMORA_GEO1_URL="$addr/geo/a" VELMORA_GEO2_URL="$addr/geo/b" VELMORA_GEO3_URL="$addr/geo/c"
  export VELMORA_EXCHANGE_URL="$addr/exchange"
  echo "run: stand-in backend at $addr (requests logged in $RUN_DIR/standin.log)"
else
  echo "run: no stand-in backend built; starting the client alone"
fi

CLIENT="$BUILD_DIR/bin/Velmora"
if [ -z "$headless" ]; then
  "$CLIENT" "$@" 2>&1 | tee "$RUN_DIR/client.log"
  exit 0
fi

# No display: a virtual one, and a screenshot once the window has settled.
SHOT=${VELMORA_SCREENSHOT:-$RUN_DIR/screenshot.png}
export DISPLAY=:${VELMORA_XVFB_DISPLAY:-97}
# On a virtual display the threaded render loop can stall and leave animations standing still;
# the basic loop draws on the GUI thread and keeps them moving.
export QSG_RENDER_LOOP=${QSG_RENDER_LOOP:-basic}
Xvfb "$DISPLAY" -screen 0 1400x800x24 -retro -nolisten tcp >"$RUN_DIR/xvfb.log" 2>&1 &
pids+=($!)
sleep 1
"$CLIENT" "$@" >"$RUN_DIR/client.log" 2>&1 &
client=$!
pids+=($client)
sleep "${VELMORA_SCREENSHOT_DELAY:-8}"
import -window root "$SHOT"
echo "run: screenshot of the window written to $SHOT"
if [ -n "${VELMORA_KEEP_RUNNING:-}" ]; then wait "$client"; fi
