#!/usr/bin/env bash
# Every goal of the start, play, scrolling, idle and memory figures, timed from outside by what
# reaches the screen, against separate yardstick programs, both sides alternating in one run:
# bench/home_cold_start_bench and bench/player_first_frame_bench under a private Xvfb (timed by
# screenclock from the screen's pixels), then bench/home_walk.sh (frames by their swaps, CPU and
# memory from /proc). Use an optimized build (RelWithDebInfo or Release) with the X extensions'
# development files installed (see bench/CMakeLists.txt).
#
#   bench/screen_bench.sh BUILD_DIR [runs (9)] [walk runs (5)]
#
# Environment: CPUS (the last two cores: 6,7 on an eight-core machine) the cores the measured
# programs and the X server are held to; NICE (-15 as root) puts them before other work on those
# cores; SHOTS (/tmp/velmora-bench-shots) a folder for the screens of the last runs. Prints how busy the machine was, each bench's runs,
# then the table of all goals.
set -euo pipefail
BUILD=$(cd "${1:?build dir}" && pwd)
RUNS=${2:-9}
WALK_RUNS=${3:-5}
. "$(dirname "$0")/heldcores.sh"
export CPUS=${CPUS:-$(held_cores)}
if [ "$(id -u)" = 0 ]; then export NICE=${NICE:--15}; else export NICE=${NICE:-0}; fi
export SHOTS=${SHOTS:-/tmp/velmora-bench-shots}
# The graphics driver's shader cache, shared by every measured program as on a viewer's computer
# (the client's own data folder would give it a private, empty one each start); the start bench's
# uncounted first starts fill it.
OWN_DRIVER_CACHE=
if [ -z "${MESA_SHADER_CACHE_DIR:-}" ]; then OWN_DRIVER_CACHE=$(mktemp -d /tmp/velmora-driver-cache.XXXXXX); export MESA_SHADER_CACHE_DIR=$OWN_DRIVER_CACHE; fi
HERE=$(cd "$(dirname "$0")" && pwd)
[ -x "$BUILD/bench/screenclock" ] || { echo "bench: $BUILD/bench/screenclock was not built (X extension development files missing?)" >&2; exit 1; }
D=$((200 + RANDOM % 300))
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; [ -n "$OWN_DRIVER_CACHE" ] && rm -rf "$OWN_DRIVER_CACHE"; return 0; }
trap cleanup EXIT

# How busy the machine is: the share of every core and of the measured ones kept busy, over 2 s.
busy() {
  local a b
  a=$(grep '^cpu' /proc/stat); sleep 2; b=$(grep '^cpu' /proc/stat)
  paste <(echo "$a") <(echo "$b") | awk -v held="$CPUS" '
    BEGIN{n = split(held, h, ","); for (i = 1; i <= n; i++) want["cpu" h[i]] = 1}
    {u = ($13 + $14 + $15 + $18 + $19) - ($2 + $3 + $4 + $7 + $8); t = u + ($16 + $17) - ($5 + $6)
     if ($1 == "cpu") all = 100 * u / t; else if ($1 in want) mine = mine sprintf(" %s %.0f%%", $1, 100 * u / t)}
    END{printf "all cores %.0f%% busy;%s", all, mine}'
  printf '; load average %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
}

export DISPLAY=:$D QTWEBENGINE_DISABLE_SANDBOX=1 QT_MEDIA_BACKEND=gstreamer QSG_RENDER_LOOP=basic
nice -n "$NICE" taskset -c "$CPUS" Xvfb "$DISPLAY" -screen 0 1280x720x24 -wr -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
out=$(mktemp /tmp/velmora-screen-bench.XXXXXX)
echo "machine before: $(busy)"
echo "== start ($RUNS runs)"
nice -n "$NICE" "$BUILD/bench/home_cold_start_bench" "$RUNS" | tee -a "$out"
echo "machine: $(busy)"
echo "== play ($RUNS runs)"
nice -n "$NICE" "$BUILD/bench/player_first_frame_bench" "$RUNS" | tee -a "$out"
echo "machine: $(busy)"
echo "== walk ($WALK_RUNS runs)"
"$HERE/home_walk.sh" "$BUILD" "$WALK_RUNS" | tee -a "$out"
echo "machine after: $(busy)"
echo
echo "| measure | yardstick | Velmora | ratio | goal |"
echo "|---|---|---|---|---|"
grep '^|' "$out"
for f in "$SHOTS"/*.ppm; do [ -e "$f" ] && convert "$f" "${f%.ppm}.png" && rm -f "$f"; done
echo "screens of the last runs: $SHOTS"
rm -f "$out"
