#!/usr/bin/env bash
# Installs what is missing, builds the terminal and starts it on its built-in defaults.
# Without a display it runs under Xvfb, where nobody can press a message box: boxes then go to the
# standard error stream and a failing start exits with 1. QT_QPA_PLATFORM=offscreen runs with no window at all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT4_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target zt4App

APP="$BUILD_DIR/src/zt4App/zt4App"
# The demonstration run: fiscal registers are simulated (every legal entity gets one).
DEMO_ARGS=(--demo-registers)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export ZT4_MESSAGES=stderr
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$APP" "${DEMO_ARGS[@]}" "$@"
fi
exec "$APP" "${DEMO_ARGS[@]}" "$@"
