#!/usr/bin/env bash
# What a viewer's evening costs, measured from outside, each figure against a separate yardstick
# program (bench/emptywindow) run in the same loop, so load that comes and goes hits both alike:
#   - scrolling the whole home with the wheel: CPU per frame put on screen and the worst gap
#     between frames while the wheel turns, against the same wheel turns over two yardsticks: the
#     home's own rows and pictures read from the stand-in into a plain ListView of rows (the fair
#     one: rows made as they come near, pictures read and decoded as they come within reach), and
#     a plain Flickable of poster rows all made and decoded before the scroll;
#   - idle 30 s with the banner in view: CPU, against a plain carousel as high as the banner that slides in 800 ms
#     every 10 s;
#   - memory (RSS/PSS) after 5 and 10 rounds of opening the banner's details page, whose trailer
#     plays by itself, and closing it with Escape, against the empty window's; beside it, for
#     reference, a bare MediaPlayer window after playing the same trailer as often (what playing
#     video costs on this machine before any page of ours). The client runs signed in as the
#     stand-in's demo viewer on a device of its own (see SHOTS/details.png).
# Frames are counted by their swaps (bench/frameshim); CPU is the process's user and system time.
# Drives real windows under a private Xvfb with xdotool. Use an optimized build; a sanitized
# test build measures the sanitizer.
#
#   bench/home_walk.sh BUILD_DIR [runs] [display]
#
# Environment: IDLE_SECONDS (30), ROUNDS (10), CPUS (the last two cores, 6,7 on an eight-core
# machine: the measured programs and the X server are held to these), NICE (-15 when run as root:
# the measured programs go before other work on those cores), BANNER_AT ("x y" in the 1280x720
# window of the banner's picture), SHOTS (a folder for screenshots of the last run). Prints one
# line per run, then the medians and ratios as table rows.
set -euo pipefail
BUILD=$(cd "${1:?build dir}" && pwd)
RUNS=${2:-5}
D=${3:-$((200 + RANDOM % 300))}
IDLE=${IDLE_SECONDS:-30}
ROUNDS=${ROUNDS:-10}
. "$(dirname "$0")/heldcores.sh"
CPUS=${CPUS:-$(held_cores)}
BANNER_AT=${BANNER_AT:-"640 200"}
if [ "$(id -u)" = 0 ]; then NICE=${NICE:--15}; else NICE=${NICE:-0}; fi
for tool in curl sqlite3 xdotool import; do
  command -v "$tool" >/dev/null || { echo "walk: needs $tool (apt-get install curl sqlite3 xdotool imagemagick)" >&2; exit 1; }
done
WORK=$(mktemp -d /tmp/velmora-walk.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"; }
trap cleanup EXIT
# Every measured program shares one graphics driver shader cache, as on a viewer's computer.
export MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-$WORK/driver-cache}
# What holds a measured program: a command prefix, not a function, so that `$!` is the program.
HELD=(nice -n "$NICE" taskset -c "$CPUS")

export DISPLAY=:$D QTWEBENGINE_DISABLE_SANDBOX=1 QT_MEDIA_BACKEND=gstreamer QSG_RENDER_LOOP=basic
"${HELD[@]}" Xvfb "$DISPLAY" -screen 0 1280x720x24 -wr -nolisten tcp >/dev/null 2>&1 &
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
TRAILER="$addr/media/video/320.mp4"
# A client home signed in as the demo viewer: the device signs in at the stand-in under an id of
# its own, and the client finds that id and the user in its data folder as a sign-in leaves them.
signed_in_home() {
  local home=$1 device
  device=$(cat /proc/sys/kernel/random/uuid)
  mkdir -p "$home/data"
  printf %s "$device" >"$home/data/device_id"
  curl -sf -X POST "${VELMORA_BACKEND_URL}login" -H 'Content-Type: application/json' \
    -d "{\"type\":2,\"email\":\"demo@velmora.example\",\"device_id\":\"$device\",\"device_type\":3}" >/dev/null \
    || { echo "walk: the demo viewer could not sign in" >&2; exit 1; }
  sqlite3 "$home/data/velmora.db" \
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value TEXT NOT NULL);
     INSERT INTO prefs VALUES('userid', 'text', '1');"
}
# Every frame put on screen is one line "<wall clock> Frame rendered" on standard error.
cc -shared -fPIC -O2 -o "$WORK/frameshim.so" "$(dirname "$0")/frameshim/frameshim.c" -ldl
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0
YARD=${EMPTY_WINDOW:-$BUILD/bench/empty_quick_window}

now() { date +%s.%N; }
cpu() { awk '{print ($14 + $15) / 100}' "/proc/$1/stat"; }
rss() { awk '/^Rss:/{printf "%d", $2 / 1024}' "/proc/$1/smaps_rollup"; }
pss() { awk '/^Pss:/{printf "%d", $2 / 1024}' "/proc/$1/smaps_rollup"; }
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
# Frames stamped after $2: "<count> <worst gap ms>". Only gaps between frames drawn until $3, the
# end of the wheel turns, count: a picture that arrives after the page came to rest is no stall of
# the scroll.
gaps() {
  awk -v from="$2" -v to="$3" '/Frame rendered/ && $1 >= from {if (p && $1 <= to) {g = ($1 - p) * 1000; if (g > w) w = g} p = $1; n++}
    END{printf "%d %.0f", n, w}' "$1"
}
# Scrolls the window of process $1 (frames in $2) with 120 wheel steps: "<frames> <worst gap> <CPU ms per frame>".
scroll() {
  local pid=$1 log=$2 t0 t1 c0 c1 g
  xdotool mousemove 640 400
  settle "$log" 20 || true
  c0=$(cpu "$pid")
  t0=$(now)
  xdotool click --repeat 120 --delay 25 5
  t1=$(now)
  settle "$log" 120 || echo "walk: the scroll never settled" >&2
  c1=$(cpu "$pid")
  g=$(gaps "$log" "$t0" "$t1")
  awk -v g="$g" -v a="$c0" -v b="$c1" 'BEGIN{split(g, x, " "); printf "%d %d %.2f", x[1], x[2], x[1] ? (b - a) * 1000 / x[1] : 0}'
}
# CPU seconds process $1 spends in IDLE seconds.
idle() {
  local c0
  c0=$(cpu "$1")
  sleep "$IDLE"
  awk -v a="$c0" -v b="$(cpu "$1")" 'BEGIN{printf "%.2f", b - a}'
}
shot() { [ -n "${SHOTS:-}" ] && [ "$run" = "$RUNS" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/$1.png" || true; }

# Opens a page by a click at $2 and closes it with Escape, ROUNDS times, in the window of
# process $1; "<RSS>/<PSS>" after 5 rounds and after the last, in $MEM5 and $MEM10.
rounds() {
  local pid=$1 at=$2 round
  MEM5= MEM10=
  for round in $(seq 1 "$ROUNDS"); do
    xdotool mousemove $at click 1
    sleep 4
    [ "$round" = 1 ] && [ -n "${3:-}" ] && shot "$3"
    xdotool key Escape
    sleep 2
    if [ "$round" = 5 ]; then sleep 2; MEM5="$(rss "$pid")/$(pss "$pid")"; fi
    if [ "$round" = "$ROUNDS" ]; then sleep 2; MEM10="$(rss "$pid")/$(pss "$pid")"; fi
  done
}

R_EMEM=() R_PMEM=() R_FLICK=() R_ROWS=() R_RATIO=() R_IRATIO=() R_CAROUSEL=() R_IDLE=() R_SCROLL=() R_MEM5=() R_MEM10=()

# What each yardstick measures of its process $1, into $Y (and $Y2).
m_empty() { Y="$(rss "$1")/$(pss "$1")"; }
m_player() { rounds "$1" "640 360" player; Y=$MEM10; }
m_posters() { shot posters-before; Y=$(scroll "$1" "$WORK/flick.log"); }
m_rows() { shot rows-before; Y=$(scroll "$1" "$WORK/rows.log"); shot rows-scrolled; }
m_carousel() {
  local f0
  f0=$(frames "$WORK/carousel.log")
  Y=$(idle "$1")
  Y2=$(( $(frames "$WORK/carousel.log") - f0 ))
}
# Runs the yardstick $1 (standard error to $2, further arguments: the program's mode and its
# arguments) and measures it with m_$1. One that dies is started once more; one that dies again is
# reported and its figure is left out of this run, so the table still comes from the runs that
# finished.
yardstick() {
  local mode=$1 log=$2 try pid rc
  shift 2
  for try in 1 2; do
    LD_PRELOAD="$WORK/frameshim.so" "${HELD[@]}" "$YARD" 1280 720 "$@" >/dev/null 2>"$log" &
    pid=$!
    settle "$log" 30 || true
    Y= Y2=
    if "m_$mode" "$pid" && kill -0 "$pid" 2>/dev/null; then
      kill "$pid"; wait "$pid" 2>/dev/null || true
      return 0
    fi
    rc=0; wait "$pid" 2>/dev/null || rc=$?
    echo "walk: run $run: the $mode yardstick died (exit $rc)$([ "$try" = 1 ] && echo ', starting it once more')" >&2
    tail -n 3 "$log" | sed 's/^/walk:   /' >&2
  done
  return 1
}

# One run of the client, signed in; its figures in cidle, cframes, mem5, mem10 and cscroll, and
# its exit status in crc when it died on the way.
client_run() {
  local f0
  home="$WORK/home$1"
  log="$WORK/client$1.log"
  signed_in_home "$home"
  # The pointer rests on the bottom bar: over the banner it would hold the carousel still.
  xdotool mousemove 640 700
  VELMORA_HOME=$home LD_PRELOAD="$WORK/frameshim.so" "${HELD[@]}" "$BUILD/bin/Velmora" >/dev/null 2>"$log" &
  cpid=$!
  # The home has loaded when nothing moved for 5 s (the carousel turns every 10 s).
  settle "$log" 60 5 || echo "walk: run $1 never settled" >&2
  shot home
  f0=$(frames "$log")
  cidle=$(idle "$cpid")
  cframes=$(( $(frames "$log") - f0 ))

  # The banner's details page opened (its trailer plays) and closed with Escape. The pointer
  # stays over the banner, which holds the carousel: every round opens the same title.
  rounds "$cpid" "$BANNER_AT" details
  mem5=$MEM5 mem10=$MEM10

  cscroll=$(scroll "$cpid" "$log")
  shot home-scrolled
  crc=0
  if kill -0 "$cpid" 2>/dev/null; then
    kill "$cpid" 2>/dev/null || true
    wait "$cpid" 2>/dev/null || true
    return 0
  fi
  wait "$cpid" 2>/dev/null || crc=$?
  return 1
}

for run in $(seq 1 "$RUNS"); do
  emem=- pmem=- flick=- rows=- carousel=- kframes=0
  # The empty window's memory.
  yardstick empty "$WORK/empty.log" stay && { emem=$Y; R_EMEM+=("$emem"); }
  # For reference: a bare MediaPlayer window after playing the trailer as often as the client.
  yardstick player "$WORK/player.log" player "$TRAILER" && { pmem=$Y; R_PMEM+=("$pmem"); }
  # The scrolling yardstick: the same wheel turns over plain rows of posters.
  yardstick posters "$WORK/flick.log" posters && { flick=$Y; R_FLICK+=("$flick"); }
  # The fair scrolling yardstick: the home's rows and pictures, nothing of the home's own.
  yardstick rows "$WORK/rows.log" rows "$VELMORA_BACKEND_URL" && { rows=$Y; R_ROWS+=("$rows"); }
  # The idle yardstick: a carousel sliding every 10 s.
  xdotool mousemove 640 700
  yardstick carousel "$WORK/carousel.log" carousel && { carousel=$Y kframes=$Y2; R_CAROUSEL+=("$carousel"); }

  # The client: idle with the banner in view, the detail rounds, then the scroll. A client that
  # dies is reported and leaves this run's client figures out.
  cidle=- cframes=0 mem5=- mem10=- cscroll=-
  if client_run "$run"; then
    R_SCROLL+=("$cscroll") R_IDLE+=("$cidle") R_MEM5+=("$mem5") R_MEM10+=("$mem10")
    # The client's CPU per frame against this run's own fair yardstick.
    if [ "$carousel" != - ]; then R_IRATIO+=("$(awk -v y="$carousel" -v c="$cidle" 'BEGIN{printf "%.2f", (y > 0 ? c / y : 0)}')"); fi
    [ "$rows" != - ] && R_RATIO+=("$(awk -v y="$rows" -v c="$cscroll" 'BEGIN{split(y, a, " "); split(c, b, " "); printf "%.2f", (a[3] > 0 ? b[3] / a[3] : 0)}')")
  else
    echo "walk: run $run: the client died (exit $crc)" >&2
    tail -n 3 "$log" | sed 's/^/walk:   /' >&2
  fi
  printf 'run %d: scroll (frames, worst gap ms, CPU ms/frame): posters %s | rows %s | client %s; idle %d s CPU-s (frames): carousel %s (%d) | client %s (%d); RSS/PSS MB: empty %s | bare player after %d plays %s | client after 5 rounds %s, after %d %s\n' \
    "$run" "$flick" "$rows" "$cscroll" "$IDLE" "$carousel" "$kframes" "$cidle" "$cframes" "$emem" "$ROUNDS" "$pmem" "$mem5" "$ROUNDS" "$mem10"
done

# Medians (field $2 of "a b c" lists; the middle of the sorted values).
med() { local f=$1; shift; printf '%s\n' "$@" | tr '/' ' ' | awk -v f="$f" '{print $f}' | sort -g | awk '{v[NR]=$1} END{print v[int((NR + 1) / 2)]}'; }
fy=$(med 3 "${R_FLICK[@]}"); fc=$(med 3 "${R_SCROLL[@]}"); ry=$(med 3 "${R_ROWS[@]}"); rg=$(med 2 "${R_ROWS[@]}")
rworst=$(printf '%s\n' "${R_RATIO[@]}" | sort -g | tail -n 1)
iworst=$(printf '%s\n' "${R_IRATIO[@]}" | sort -g | tail -n 1)
gy=$(med 2 "${R_FLICK[@]}"); gc=$(med 2 "${R_SCROLL[@]}"); gworst=$(printf '%s\n' "${R_SCROLL[@]}" | awk '$2 > w {w = $2} END{print w}')
iy=$(med 1 "${R_CAROUSEL[@]}"); ic=$(med 1 "${R_IDLE[@]}")
me=$(med 1 "${R_EMEM[@]}"); pe=$(med 2 "${R_EMEM[@]}"); m10=$(med 1 "${R_MEM10[@]}"); p10=$(med 2 "${R_MEM10[@]}"); m5=$(med 1 "${R_MEM5[@]}")
mp=$(med 1 "${R_PMEM[@]}"); pp=$(med 2 "${R_PMEM[@]}")
echo "median of the runs that finished (yardsticks: empty ${#R_EMEM[@]}, player ${#R_PMEM[@]}, posters ${#R_FLICK[@]}, rows ${#R_ROWS[@]}, carousel ${#R_CAROUSEL[@]}; client ${#R_IDLE[@]} of $RUNS):"
awk -v ry="$ry" -v rg="$rg" -v rworst="$rworst" -v iworst="$iworst" -v fy="$fy" -v fc="$fc" -v gy="$gy" -v gc="$gc" -v gw="$gworst" -v iy="$iy" -v ic="$ic" -v idle="$IDLE" \
    -v me="$me" -v pe="$pe" -v mp="$mp" -v pp="$pp" -v m5="$m5" -v m10="$m10" -v p10="$p10" -v rounds="$ROUNDS" 'BEGIN{
  printf "| scrolling the home: CPU per frame | the home'"'"'s rows in a plain ListView %.2f ms/frame, worst gap %d ms | %.2f ms/frame, worst gap %d ms (worst of all runs %d) | %.2fx (worst run %.2fx) | <= 1.3x in every run, no gap over 100 ms |\n", ry, rg, fc, gc, gw, ry ? fc / ry : 0, rworst
  printf "| scrolling the home: CPU per frame | plain Flickable of poster rows %.2f ms/frame, worst gap %d ms | %.2f ms/frame, worst gap %d ms (worst of all runs %d) | %.2fx | <= 1.3x, no gap over 100 ms |\n", fy, gy, fc, gc, gw, fy ? fc / fy : 0
  printf "| banner visible, idle %d s: CPU | plain carousel %.1f %% | %.1f %% | %.2fx (worst run %.2fx) | <= 1.3x in every run |\n", idle, iy * 100 / idle, ic * 100 / idle, iy ? ic / iy : 0, iworst
  printf "| RSS after %d detail-page rounds (signed in, trailer autoplays) | empty window %d MB (PSS %d) | %d MB (PSS %d), after 5: %d MB | %.2fx (PSS %.2fx) | <= 2.0x, flat |\n", rounds, me, pe, m10, p10, m5, me ? m10 / me : 0, pe ? p10 / pe : 0
  if (mp == "") printf "| (reference) RSS after the trailer played %d times | bare MediaPlayer window: no run finished | %d MB | | |\n", rounds, m10
  else printf "| (reference) RSS after the trailer played %d times | bare MediaPlayer window %d MB (PSS %d) | %d MB | %.2fx (PSS %.2fx) | |\n", rounds, mp, pp, m10, mp ? m10 / mp : 0, pp ? p10 / pp : 0 }'
