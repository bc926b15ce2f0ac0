#!/usr/bin/env bash
# A commit's .ci/run as a cold CI machine runs it: in a fresh Debian 12 root (debootstrap, minimal
# variant, with a stock image's package sources: the release, its updates and security), held to
# two cores, with no compiler cache and nothing installed beyond the base system. Prints the stage
# times scripts/test.sh reports (install, configure, build, test). Needs root and debootstrap.
#
#   bench/ci_cold_run.sh COMMIT [--cpus 6,7] [--busy] [--keep]
#     --busy   one busy loop per core, held to the same cores, for the whole run
#     --keep   keep the run's root afterwards (default: removed)
#
# Environment: CI_ROOT (/var/tmp/velmora-ci: the base root, made once, and the runs).
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
COMMIT=${1:?commit}
shift
cpus=$(. "$(dirname "$0")/heldcores.sh"; held_cores) busy="" keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus=$2; shift 2 ;;
    --busy) busy=1; shift ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" = 0 ] || { echo "ci_cold_run: needs root (chroot, mounts)" >&2; exit 1; }
CI_ROOT=${CI_ROOT:-/var/tmp/velmora-ci}
BASE=$CI_ROOT/base
if [ ! -x "$BASE/bin/bash" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
  debootstrap --variant=minbase bookworm "$BASE.new" http://deb.debian.org/debian >/dev/null
  mv "$BASE.new" "$BASE"
fi
RUN=$CI_ROOT/runs/$(date +%Y%m%d-%H%M%S)-$(git -C "$REPO" rev-parse --short "$COMMIT")${busy:+-busy}
ROOT=$RUN/root
mkdir -p "$RUN"
cp -a "$BASE" "$ROOT"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
rm -f "$ROOT/etc/apt/sources.list"
cat >"$ROOT/etc/apt/sources.list.d/debian.sources" <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
# As in a container image: packages install without starting services.
printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
chmod +x "$ROOT/usr/sbin/policy-rc.d"
mkdir -p "$ROOT/src"
git -C "$REPO" archive --format=tar "$COMMIT" | tar -x -C "$ROOT/src"

mounted=() loops=()
mnt() { mount "$@"; mounted+=("${@: -1}"); }
cleanup() {
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
  if [ -z "$keep" ]; then rm -rf "$ROOT"; fi
}
trap cleanup EXIT
mnt -t proc proc "$ROOT/proc"
mnt --rbind /sys "$ROOT/sys"
mnt --rbind /dev "$ROOT/dev"
mnt -t tmpfs -o size=8g tmpfs "$ROOT/tmp"

if [ -n "$busy" ]; then
  IFS=, read -ra cores <<<"$cpus"
  for c in "${cores[@]}"; do
    taskset -c "$c" sh -c 'while :; do :; done' &
    loops+=($!)
  done
fi

echo "ci: $COMMIT in $ROOT, cpus $cpus${busy:+, busy}; log $RUN/ci.log"
rc=0
taskset -c "$cpus" chroot "$ROOT" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  VELMORA_STAGE_TIMES=/tmp/stages.txt \
  /bin/bash -c 'cd /src && ./.ci/run' >"$RUN/ci.log" 2>&1 || rc=$?
cp "$ROOT/tmp/stages.txt" "$RUN/stages.txt" 2>/dev/null || true
cat "$RUN/stages.txt" 2>/dev/null || tail -n 40 "$RUN/ci.log"
echo "ci: exit $rc"
exit "$rc"
