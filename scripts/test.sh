#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
# The tests spend most of their time waiting on brokers, sockets, timers and child
# programs (a 2-core run at -j2 kept the cores a quarter busy, at -j8 six parts in
# seven), so a small machine runs four per core, up to eight at a time; a larger
# one one per core, as before.
if [ "$JOBS" -ge 8 ]; then
  TEST_JOBS=${TEST_JOBS:-$JOBS}
else
  TEST_JOBS=${TEST_JOBS:-$(( 4 * JOBS < 8 ? 4 * JOBS : 8 ))}
fi
ccache --max-size=8G >/dev/null 2>&1 || true

# No optimisation and no debug info: the quickest build to compile and link,
# with Qt's debug checks on, each folder's sources in unity batches (half the
# libraries' compile time on a cold cache) and the tests of a program eight to a
# unit, the QML left to the engine to compile. Every warning fails the build.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Test -DZT4_BUILD_TESTS=ON -DZT4_WERROR=ON -DZT4_UNITY=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest -j "$TEST_JOBS" --output-on-failure --timeout 300
