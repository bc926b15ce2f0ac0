#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The test build is sanitized (AddressSanitizer + UndefinedBehaviorSanitizer) and treats warnings
# as errors; VELMORA_SANITIZE=OFF gives a plain debug build for quick local runs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
SANITIZE=${VELMORA_SANITIZE:-ON}
JOBS=${VELMORA_JOBS:-$(nproc)}

step() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }

step "install dependencies"
bash scripts/install-deps.sh

step "configure"
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DVELMORA_WERROR=ON \
  -DVELMORA_SANITIZE="$SANITIZE" >/dev/null

step "build"
cmake --build "$BUILD_DIR" --parallel "$JOBS"

step "test"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_MEDIA_BACKEND=gstreamer
# Qt keeps process-wide singletons alive until exit; leak reports of them are noise.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$JOBS" --timeout 600
