#!/usr/bin/env bash
# Two builds side by side: every bench of bench/screen_bench.sh run for the earlier build, then at
# once for the later one, bench by bench, so that both meet the same machine; then both tables.
# Each figure is still taken against its own yardstick run in the same loop.
#
#   bench/before_after.sh BEFORE_BUILD AFTER_BUILD [runs (7)] [walk runs (3)]
#
# Environment as for bench/screen_bench.sh (CPUS, NICE, SHOTS: each build's screens go to
# SHOTS/before and SHOTS/after).
set -euo pipefail
BEFORE=$(cd "${1:?earlier build dir}" && pwd)
AFTER=$(cd "${2:?later build dir}" && pwd)
RUNS=${3:-7}
WALK_RUNS=${4:-3}
. "$(dirname "$0")/heldcores.sh"
export CPUS=${CPUS:-$(held_cores)}
if [ "$(id -u)" = 0 ]; then export NICE=${NICE:--15}; else export NICE=${NICE:-0}; fi
SHOTS_ROOT=${SHOTS:-/tmp/velmora-bench-shots}
HERE=$(cd "$(dirname "$0")" && pwd)
for b in "$BEFORE" "$AFTER"; do
  [ -x "$b/bench/screenclock" ] || { echo "bench: $b/bench/screenclock was not built" >&2; exit 1; }
done
OWN_DRIVER_CACHE=
if [ -z "${MESA_SHADER_CACHE_DIR:-}" ]; then OWN_DRIVER_CACHE=$(mktemp -d /tmp/velmora-driver-cache.XXXXXX); export MESA_SHADER_CACHE_DIR=$OWN_DRIVER_CACHE; fi
D=$((200 + RANDOM % 300))
pids=()
out_before=$(mktemp /tmp/velmora-before.XXXXXX) out_after=$(mktemp /tmp/velmora-after.XXXXXX)
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; [ -n "$OWN_DRIVER_CACHE" ] && rm -rf "$OWN_DRIVER_CACHE"; rm -f "$out_before" "$out_after"; return 0; }
trap cleanup EXIT
export DISPLAY=:$D QTWEBENGINE_DISABLE_SANDBOX=1 QT_MEDIA_BACKEND=gstreamer QSG_RENDER_LOOP=basic
nice -n "$NICE" taskset -c "$CPUS" Xvfb "$DISPLAY" -screen 0 1280x720x24 -wr -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
# Runs bench step $1 for the build $2 into $3.
step() {
  local what=$1 build=$2 out=$3 side=$4
  export SHOTS=$SHOTS_ROOT/$side
  echo "== $what, $side ($build)"
  case $what in
    start) nice -n "$NICE" "$build/bench/home_cold_start_bench" "$RUNS" | tee -a "$out" ;;
    play) nice -n "$NICE" "$build/bench/player_first_frame_bench" "$RUNS" | tee -a "$out" ;;
    walk) "$HERE/home_walk.sh" "$build" "$WALK_RUNS" | tee -a "$out" ;;
  esac
}
for what in start play walk; do
  step "$what" "$BEFORE" "$out_before" before
  step "$what" "$AFTER" "$out_after" after
done
for side in before after; do
  out=$out_before; [ "$side" = after ] && out=$out_after
  echo
  echo "## $side"
  echo "| measure | yardstick | Velmora | ratio | goal |"
  echo "|---|---|---|---|---|"
  grep '^|' "$out"
  for f in "$SHOTS_ROOT/$side"/*.ppm; do [ -e "$f" ] && convert "$f" "${f%.ppm}.png" && rm -f "$f"; done
done
echo "screens of the last runs: $SHOTS_ROOT/before, $SHOTS_ROOT/after"
