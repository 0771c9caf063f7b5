#!/usr/bin/env bash
# Installs what is missing, builds the terminal and starts it on its built-in defaults.
# Without a display it runs under Xvfb, where nobody can press a message box: boxes then go to the
# standard error stream and a failing start exits with 1. QT_QPA_PLATFORM=offscreen runs with no window at all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT4_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target zt4App zt4AcquiringSim

# Simulated acquiring devices for this run: Sber on 127.0.0.1:8888, SmartSale on :27015 and both
# Yandex services on :8890, which this run's Yandex addresses point at; stopped by pid at exit.
"$BUILD_DIR/standins/acquiring/zt4AcquiringSim" &
ACQUIRING_SIM_PID=$!
trap 'kill "$ACQUIRING_SIM_PID" 2>/dev/null || true' EXIT
export ZT4_YANDEX_PAY_BASE_URL=http://127.0.0.1:8890
export ZT4_YANDEX_LUNCH_PAY_BASE_URL=http://127.0.0.1:8890
export ZT4_YANDEX_LUNCH_CANCEL_BASE_URL=http://127.0.0.1:8890/eats/v1/corp-orders

APP="$BUILD_DIR/src/zt4App/zt4App"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export ZT4_MESSAGES=stderr
  # Not exec: the exit trap stops the simulators once the terminal ends.
  xvfb-run -a -s "-screen 0 1280x800x24" "$APP" "$@"
  exit $?
fi
"$APP" "$@"
