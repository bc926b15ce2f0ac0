#!/usr/bin/env bash
# Times a cold CI run: scripts/test.sh in a fresh copy of the committed tree, with no compiler
# cache and no media the stand-in made earlier, and prints each stage's wall and CPU time
# (install, configure, build, test).
#
#   scripts/bench-ci.sh [--cpus LIST] [--dir DIR] [--warm]
#     --cpus 0,1   run pinned to these CPUs (taskset), as on a two-core CI machine
#     --dir DIR    work in DIR (kept afterwards) instead of a temporary folder that is removed
#     --warm       keep the compiler cache on (a warm run, for comparison)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
cpus="" dir="" warm=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --warm) warm=1; shift ;;
    *) sed -n '2,9s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done

if [ -n "$dir" ]; then
  mkdir -p "$dir"
  WORK=$(cd "$dir" && pwd)
else
  WORK=$(mktemp -d /tmp/velmora-bench.XXXXXX)
  trap 'rm -rf "$WORK"' EXIT
fi
rm -rf "$WORK/tree" "$WORK/tmp"
mkdir -p "$WORK/tree" "$WORK/tmp"
git -C "$SRC" archive --format=tar HEAD | tar -x -C "$WORK/tree"
commit=$(git -C "$SRC" rev-parse --short HEAD)

# The stand-in keeps its generated media under the temporary folder: a private one is a cold one.
export TMPDIR="$WORK/tmp"
[ -n "$warm" ] || export CCACHE_DISABLE=1
export VELMORA_STAGE_TIMES="$WORK/stages.txt"
run=(bash "$WORK/tree/scripts/test.sh")
[ -z "$cpus" ] || run=(taskset -c "$cpus" "${run[@]}")

echo "bench: $commit in $WORK/tree, cpus ${cpus:-all}, ${warm:+warm}${warm:-cold} (log: $WORK/test.log)"
rc=0
"${run[@]}" >"$WORK/test.log" 2>&1 || rc=$?
cat "$VELMORA_STAGE_TIMES"
if [ "$rc" -ne 0 ]; then
  echo "bench: scripts/test.sh failed (exit $rc); the end of its log:" >&2
  tail -n 40 "$WORK/test.log" >&2
fi
exit "$rc"
