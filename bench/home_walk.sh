#!/usr/bin/env bash
# What a viewer's evening costs, measured from outside against the empty Qt Quick window: idle CPU
# and frames on the home, memory with the home shown, after pages opened and closed, and
# after scrolling the whole home, and the frame gaps of that scroll against the same wheel turns
# over a plain Flickable; idle again with the banner scrolled out of sight; then how long a second
# start takes to hand a link to the running client. Drives a real window under a private Xvfb with xdotool. Use a release build (scripts/run.sh builds one); a sanitized test
# build measures the sanitizer.
#
#   bench/home_walk.sh BUILD_DIR [runs] [display]
#
# Environment: IDLE_SECONDS (60), ROUNDS (10: pages opened and closed), CPUS (0-5),
# EMPTY_WINDOW (BUILD_DIR/bench/empty_quick_window),
# PAGE_AT ("x y" in the 1280x720 window of what opens a page: the first row's "view all").
# Prints one line per run.
set -euo pipefail
BUILD=$(cd "${1:?build dir}" && pwd)
RUNS=${2:-7}
D=${3:-46}
IDLE=${IDLE_SECONDS:-60}
ROUNDS=${ROUNDS:-10}
CPUS=${CPUS:-0-5}
PAGE_AT=${PAGE_AT:-"169 553"}
WORK=$(mktemp -d /tmp/velmora-walk.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"; }
trap cleanup EXIT

export DISPLAY=:$D QTWEBENGINE_DISABLE_SANDBOX=1 QT_MEDIA_BACKEND=gstreamer QSG_RENDER_LOOP=basic
Xvfb "$DISPLAY" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
"$BUILD/bin/velmora-standin" --port 0 --data "$WORK/standin" --push-credentials "$WORK/push.json" \
  --set on_boarding_screen_status=0 >"$WORK/standin.out" 2>/dev/null &
pids+=($!)
addr=
for _ in $(seq 1 600); do
  addr=$(grep -m1 -o 'http://127.0.0.1:[0-9]*' "$WORK/standin.out" 2>/dev/null || true)
  [ -n "$addr" ] && break
  sleep 0.1
done
[ -n "$addr" ] || { echo "walk: the stand-in did not start" >&2; exit 1; }
export VELMORA_BACKEND_URL="$addr/admin_panel/public/api/" VELMORA_AVATAR_URL="$addr/avatar"
# Every frame put on screen is one line "<wall clock> Frame rendered" on standard error.
cc -shared -fPIC -O2 -o "$WORK/frameshim.so" "$(dirname "$0")/frameshim/frameshim.c" -ldl
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0

now() { date +%s.%N; }
cpu() { awk '{print ($14 + $15) / 100}' "/proc/$1/stat"; }
mem() { awk '/^Rss:/{r=$2} /^Pss:/{p=$2} END{printf "%d/%d", r/1024, p/1024}' "/proc/$1/smaps_rollup"; }
frames() { grep -c 'Frame rendered' "$1" || true; }
# Waits until no frame was drawn for $3 s (3 unless given; at most $2 s in all).
settle() {
  local log=$1 limit=$2 quiet=${3:-3} start last n
  start=$(now)
  last=$(frames "$log")
  n=0
  while :; do
    sleep 1
    local c
    c=$(frames "$log")
    if [ "$c" = "$last" ]; then n=$((n + 1)); else n=0; last=$c; fi
    [ "$n" -ge "$quiet" ] && [ "$c" -gt 0 ] && return 0
    awk -v s="$start" -v t="$(now)" -v l="$limit" 'BEGIN{exit !(t - s > l)}' && return 1
  done
}
# Frames stamped after $2: their count, the span from $2 to the last, the worst gap.
gaps() {
  awk -v from="$2" '/Frame rendered/ && $1 >= from {if (p) {g = ($1 - p) * 1000; if (g > w) w = g} else f = $1; p = $1; n++}
    END{printf "%d frames in %.2f s, worst gap %.0f ms", n, p - from, w}' "$1"
}

run_client() {
  local home=$1 log=$2
  VELMORA_HOME=$home LD_PRELOAD="$WORK/frameshim.so" taskset -c "$CPUS" "$BUILD/bin/Velmora" >/dev/null 2>"$log" &
  echo $!
}

for run in $(seq 1 "$RUNS"); do
  # The yardstick: the empty window, idle and its memory.
  LD_PRELOAD="$WORK/frameshim.so" taskset -c "$CPUS" "${EMPTY_WINDOW:-$BUILD/bench/empty_quick_window}" 1280 720 stay \
    >/dev/null 2>"$WORK/empty.log" &
  epid=$!
  settle "$WORK/empty.log" 30 || true
  f0=$(frames "$WORK/empty.log")
  c0=$(cpu $epid)
  sleep "$IDLE"
  eidle=$(awk -v a="$c0" -v b="$(cpu $epid)" 'BEGIN{printf "%.2f", b - a}')
  eframes=$(( $(frames "$WORK/empty.log") - f0 ))
  emem=$(mem $epid)
  kill $epid; wait $epid 2>/dev/null || true

  # The scrolling yardstick: the same wheel turns over a plain Flickable.
  xdotool mousemove 640 400
  LD_PRELOAD="$WORK/frameshim.so" taskset -c "$CPUS" "${EMPTY_WINDOW:-$BUILD/bench/empty_quick_window}" 1280 720 flick \
    >/dev/null 2>"$WORK/flick.log" &
  fpid=$!
  settle "$WORK/flick.log" 30 || true
  t0=$(now)
  xdotool click --repeat 120 --delay 25 5
  settle "$WORK/flick.log" 60 || true
  eflick=$(gaps "$WORK/flick.log" "$t0")
  kill $fpid; wait $fpid 2>/dev/null || true

  home="$WORK/home$run"
  log="$WORK/client$run.log"
  mkdir -p "$home"
  # The pointer rests on the bottom bar: over the banner it would hold the carousel still.
  xdotool mousemove 640 700
  cpid=$(run_client "$home" "$log")
  # The home has loaded when nothing moved for 8 s.
  settle "$log" 300 8 || echo "walk: run $run never settled" >&2
  sleep 2
  f0=$(frames "$log")
  c0=$(cpu "$cpid")
  sleep "$IDLE"
  idle=$(awk -v a="$c0" -v b="$(cpu "$cpid")" 'BEGIN{printf "%.2f", b - a}')
  iframes=$(( $(frames "$log") - f0 ))
  mhome=$(mem "$cpid")

  # Pages opened and closed: the first row's full list, loaded, then closed with Escape.
  xdotool mousemove $PAGE_AT
  mafter=()
  for round in $(seq 1 "$ROUNDS"); do
    xdotool click 1
    sleep 3
    xdotool key Escape
    sleep 2
    if [ "$round" = 5 ] || [ "$round" = "$ROUNDS" ]; then sleep 3; mafter+=("$(mem "$cpid")"); fi
  done

  # Scroll the whole home with the wheel, as fast as a viewer spins it.
  xdotool mousemove 640 400
  settle "$log" 20 || true
  t0=$(now)
  xdotool click --repeat 120 --delay 25 5
  settle "$log" 120 || echo "walk: run $run scroll never settled" >&2
  scroll=$(gaps "$log" "$t0")
  mscroll=$(mem "$cpid")

  # Idle again with the banner scrolled out of sight: nothing nobody can see may move.
  settle "$log" 20 || true
  f0=$(frames "$log")
  c0=$(cpu "$cpid")
  sleep "$IDLE"
  hidden=$(awk -v a="$c0" -v b="$(cpu "$cpid")" 'BEGIN{printf "%.2f", b - a}')
  hframes=$(( $(frames "$log") - f0 ))

  # A second start hands a link (one that opens nothing) to the running client and ends.
  t0=$(now)
  VELMORA_HOME=$home timeout 20 taskset -c "$CPUS" "$BUILD/bin/Velmora" velmora://open/home >/dev/null 2>&1 || true
  forward=$(awk -v a="$t0" -v b="$(now)" 'BEGIN{printf "%.0f", (b - a) * 1000}')
  kill "$cpid" 2>/dev/null || true
  sleep 1
  printf 'run %d: empty idle %s CPU-s %d frames mem %s MB | flickable %s | idle %s CPU-s %d frames | mem home %s, after %s rounds %s | scroll %s, mem %s | idle banner out of sight %s CPU-s %d frames | forward %s ms\n' \
    "$run" "$eidle" "$eframes" "$emem" "$eflick" "$idle" "$iframes" "$mhome" "$ROUNDS" "${mafter[*]}" "$scroll" "$mscroll" "$hidden" "$hframes" "$forward"
done
