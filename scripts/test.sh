#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The test build is sanitized (AddressSanitizer + UndefinedBehaviorSanitizer) and treats warnings
# as errors; VELMORA_SANITIZE=OFF gives a plain debug build for quick local runs.
# VELMORA_BUILD_TYPE=RelWithDebInfo (or Release) runs the suite on an optimized, unsanitized build
# as a packager builds it, in its own folder (build-relwithdebinfo unless BUILD_DIR is set): no
# trace lines, other timings. CI runs the sanitized debug build only; run this before a release.
#   VELMORA_BUILD_TYPE=RelWithDebInfo scripts/test.sh
# Each stage's wall and CPU time is printed at the end (and written to $VELMORA_STAGE_TIMES when set).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE=${VELMORA_BUILD_TYPE:-Debug}
if [ "$BUILD_TYPE" = Debug ]; then
  BUILD_DIR=${BUILD_DIR:-build}
  SANITIZE=${VELMORA_SANITIZE:-ON}
else
  BUILD_DIR=${BUILD_DIR:-build-$(echo "$BUILD_TYPE" | tr '[:upper:]' '[:lower:]')}
  SANITIZE=${VELMORA_SANITIZE:-OFF}
fi
JOBS=${VELMORA_JOBS:-$(nproc)}

# Seconds of CPU (user + system) used so far by the commands this script waited for. `times` runs in
# this shell (a subshell would report its own children) and is read back from a file.
times_file=$(mktemp)
children_cpu() {
  times >"$times_file"
  awk 'NR == 2 {
    t = 0
    for (i = 1; i <= 2; ++i) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }
    printf "%.1f", t
  }' "$times_file"
}
stage_names=() stage_walls=() stage_cpus=()
stage_name="" stage_wall0=0 stage_cpu0=0
end_stage() {
  [ -n "$stage_name" ] || return 0
  stage_names+=("$stage_name")
  stage_walls+=("$((SECONDS - stage_wall0))")
  children_cpu >"$times_file.cpu"
  stage_cpus+=("$(awk -v a="$(cat "$times_file.cpu")" -v b="$stage_cpu0" 'BEGIN { printf "%.0f", a - b }')")
  stage_name=""
}
step() {
  end_stage
  children_cpu >"$times_file.cpu"
  stage_name=$1 stage_wall0=$SECONDS stage_cpu0=$(cat "$times_file.cpu")
  printf '\n== %s (%s)\n' "$1" "$(date +%T)"
}
summary() {
  local rc=$?
  end_stage
  {
    printf '%-10s %8s %8s\n' stage wall_s cpu_s
    for i in "${!stage_names[@]}"; do
      printf '%-10s %8s %8s\n' "${stage_names[$i]}" "${stage_walls[$i]}" "${stage_cpus[$i]}"
    done
    printf '%-10s %8s    (%s jobs, exit %s)\n' total "$SECONDS" "$JOBS" "$rc"
  } | tee ${VELMORA_STAGE_TIMES:+"$VELMORA_STAGE_TIMES"}
  rm -f "$times_file" "$times_file.cpu"
}
trap summary EXIT

step install
bash scripts/install-deps.sh

step configure
# Unoptimized: about a third less compile time, which is most of a cold run on few cores;
# -g1 keeps file and line in the sanitizers' reports.
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" \
  -DVELMORA_WERROR=ON \
  -DVELMORA_SANITIZE="$SANITIZE" \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON >/dev/null

step build
cmake --build "$BUILD_DIR" --parallel "$JOBS"

step test
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_MEDIA_BACKEND=gstreamer
# Qt keeps process-wide singletons alive until exit; leak reports of them are noise.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --timeout 600
