#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

step() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }

step "install dependencies"
bash scripts/install-deps.sh

step "configure"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

step "build"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

step "test"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
