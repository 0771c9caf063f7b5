#!/usr/bin/env bash
# Starts the demo from a build run.sh has made: the stand-ins, each on 127.0.0.1, then the terminal, and
# stops every stand-in once the terminal has exited (also when it was killed or crashed) or this script
# is stopped (Ctrl+C, SIGTERM, SIGHUP). Usage: demo.sh BUILD_DIR PAYMENT_SCHEMA [terminal argument...],
# with every port variable of run.sh set.
# `demo.sh BUILD_DIR --second [terminal argument...]` starts a second terminal of the demo point that
# runs from BUILD_DIR (the bar beside the hall) on the ports that demo took: its own data folder
# (BUILD_DIR/home-2), terminal id and serial devices (BUILD_DIR/devices-2), the point's stand-ins shared.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "demo.sh: BUILD_DIR and PAYMENT_SCHEMA (or --second) are needed" >&2; exit 2; }
BUILD_DIR=$(cd "$1" && pwd)
PAYMENT_SCHEMA=$2
shift 2
APP_ARGS=("$@")
SECOND=0
[ "$PAYMENT_SCHEMA" = --second ] && SECOND=1
# The ports a running demo took, one VARIABLE=port a line, for its second terminal; there while it runs.
PORTS_FILE="$BUILD_DIR/demo-ports"
# The second terminal's id, the one the demo back office knows as the bar's (DemoPoint::secondTerminalUuid).
SECOND_UUID=2b0e6a52-0d8c-4b7e-9a55-3a1f6c2d9e01
# The terminals the demo back office knows, as their owner registered them: one "FINGERPRINT TERMINAL_UUID"
# a line, each written by the terminal's own `zt4App --enrollment FILE` from the secret of its data folder.
# The back office reads it again when an unknown terminal asks. Another terminal is registered the same
# way: `zt4App --enrollment BUILD_DIR/backoffice/terminals [--uuid UUID]` with that terminal's data folder.
OFFICE_DIR="$BUILD_DIR/backoffice"
TERMINALS_FILE="$OFFICE_DIR/terminals"
# The bearer of the owner's calls to the demo back office (retiring a terminal's key), made at each start.
OWNER_TOKEN_FILE="$OFFICE_DIR/owner-token"
# Registers the terminal of this data folder, with the terminal arguments given (its --uuid among them).
enroll() {
  "$BUILD_DIR/src/zt4App/zt4App" --enrollment "$TERMINALS_FILE" "$@" \
    || { echo "demo.sh: the terminal could not be registered at the demo back office" >&2; exit 1; }
}

# ZT4_APP names another program that starts the terminal through its start function (a benchmark).
APP=${ZT4_APP:-"$BUILD_DIR/src/zt4App/zt4App"}
# The demonstration run: fiscal registers are simulated (a legal entity without a register gets one).
DEMO_ARGS=(--demo-registers)

# The stand-ins of the demonstration run start here, each on 127.0.0.1, and stop with this script.
STANDIN_PIDS=()
TERMINAL_PID=""
UNDER_XVFB=0
# Waits up to 2 s for the given children of this script to end, kills what is left and collects them
# all: none outlives the script, not even as an ended process nobody has collected.
reap() {
  local pid left=()
  for _ in $(seq 40); do
    left=()
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && left+=("$pid"); done
    [ ${#left[@]} -eq 0 ] && break
    sleep 0.05
  done
  [ ${#left[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null || true
  wait "$@" 2>/dev/null || true
}
stop_standins() {
  [ "$SECOND" = 1 ] || rm -f "$PORTS_FILE"
  [ ${#STANDIN_PIDS[@]} -gt 0 ] || return 0
  kill "${STANDIN_PIDS[@]}" 2>/dev/null || true
  reap "${STANDIN_PIDS[@]}"
}
# Ctrl+C, SIGTERM or SIGHUP to this script: the terminal ends first, then (on exit) the stand-ins.
stop_demo() {
  trap '' INT TERM HUP
  if [ -n "$TERMINAL_PID" ]; then
    # xvfb-run ends with its terminal and then removes its display; ended itself, it would leave both.
    if [ "$UNDER_XVFB" = 1 ]; then pkill -TERM -P "$TERMINAL_PID" || true; else kill "$TERMINAL_PID" 2>/dev/null || true; fi
    reap "$TERMINAL_PID"
  fi
  exit "$1"
}
trap stop_standins EXIT
trap 'stop_demo 130' INT
trap 'stop_demo 143' TERM
trap 'stop_demo 129' HUP

if [ "$SECOND" = 1 ]; then
  # The first terminal's run wrote its ports; a file left by a run that was killed names a back office
  # that no longer answers.
  start_first="start the demo first with bash scripts/run.sh"
  [ -f "$PORTS_FILE" ] || { echo "demo.sh: no demo runs from $BUILD_DIR: $start_first" >&2; exit 1; }
  while IFS='=' read -r var value; do
    if [[ "$var" =~ ^ZT4_[A-Z_]+_PORT$ ]] && [[ "$value" =~ ^[0-9]+$ ]]; then export "$var=$value"; fi
  done <"$PORTS_FILE"
  (exec 3<>"/dev/tcp/127.0.0.1/${ZT4_BACKOFFICE_PORT:-0}") 2>/dev/null \
    || { echo "demo.sh: the demo's back office does not answer on port ${ZT4_BACKOFFICE_PORT:-?}: $start_first" >&2; exit 1; }
fi

# Serial devices on pseudo-terminals: a CAS-M scale streaming its weight and a serial barcode scanner,
# linked as DIR/scale and DIR/scanner; a terminal without a scale or scanner gets these. Change the
# weight with `zt4DeviceSim --dir DIR --weight 1.250`, scan with `zt4DeviceSim --dir DIR --scan '0104600439931256\x1D93abc'`.
# Started first, waited for (up to 5 s) just before the terminal starts, so the other stand-ins start meanwhile.
DEVICES_DIR=""
start_devices() {
  DEVICES_DIR=$1
  # A link a killed run left would pass for this run's.
  rm -f "$1/scale" "$1/scanner"
  "$BUILD_DIR/standins/devices/zt4DeviceSim" --dir "$1" &
  STANDIN_PIDS+=($!)
  export ZT4_SERIAL_PORTS="$1/scale:$1/scanner"
  export ZT4_DEMO_SCALE="$1/scale"
  export ZT4_DEMO_SCANNER="$1/scanner"
}
wait_devices() {
  [ -n "$DEVICES_DIR" ] || return 0
  for _ in $(seq 500); do [ -e "$DEVICES_DIR/scanner" ] && break; sleep 0.01; done
}

# What a terminal of this run reaches of the point's stand-ins, on the ports they listen on: the
# printer, the Yandex services and the marking operator (the local marking module and the integrator
# by their port variables).
export ZT4_DEMO_PRINTER="127.0.0.1:$ZT4_PRINTER_PORT"
export ZT4_YANDEX_PAY_BASE_URL=http://127.0.0.1:$ZT4_YANDEX_PORT
export ZT4_YANDEX_LUNCH_PAY_BASE_URL=http://127.0.0.1:$ZT4_YANDEX_PORT
export ZT4_YANDEX_LUNCH_CANCEL_BASE_URL=http://127.0.0.1:$ZT4_YANDEX_PORT/eats/v1/corp-orders
export ZT4_MARKING_PRODUCTION_URL=http://127.0.0.1:$ZT4_MARKING_PORT
export ZT4_MARKING_SANDBOX_URL=http://127.0.0.1:$ZT4_MARKING_PORT
DEMO_ARGS+=(--host "127.0.0.1:$ZT4_BACKOFFICE_PORT" --use-http)

# Not exec: the script stays to stop the stand-ins when the terminal exits. The terminal runs as a
# background job waited for, so that a signal to the script is handled at once, not once it has ended.
run_terminal() {
  wait_devices
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export ZT4_MESSAGES=stderr
    UNDER_XVFB=1
    xvfb-run -a -s "-screen 0 1280x800x24" "$APP" "${DEMO_ARGS[@]}" ${APP_ARGS[@]+"${APP_ARGS[@]}"} &
  else
    "$APP" "${DEMO_ARGS[@]}" ${APP_ARGS[@]+"${APP_ARGS[@]}"} &
  fi
  TERMINAL_PID=$!
  local status=0
  wait "$TERMINAL_PID" || status=$?
  exit "$status"
}

# The second terminal: its own devices, data folder and terminal id; the point's stand-ins are the first's.
if [ "$SECOND" = 1 ]; then
  start_devices "$BUILD_DIR/devices-2"
  export HOME="$BUILD_DIR/home-2" XDG_DATA_HOME="$BUILD_DIR/home-2/.local/share" XDG_CONFIG_HOME="$BUILD_DIR/home-2/.config" \
    XDG_CACHE_HOME="$BUILD_DIR/home-2/.cache"
  mkdir -p "$HOME"
  DEMO_ARGS+=(--uuid "$SECOND_UUID")
  enroll "${DEMO_ARGS[@]}" ${APP_ARGS[@]+"${APP_ARGS[@]}"}
  run_terminal
fi

# The first terminal's devices, in $ZT4_DEVICE_SIM_DIR (build-release/devices).
export ZT4_DEVICE_SIM_DIR=${ZT4_DEVICE_SIM_DIR:-$BUILD_DIR/devices}
start_devices "$ZT4_DEVICE_SIM_DIR"

# The printer stand-in writes each job into $ZT4_PRINTER_JOBS (raw bytes, text lines, PNG pictures);
# a terminal without a printer gets one ESC/POS printer there.
export ZT4_PRINTER_JOBS=${ZT4_PRINTER_JOBS:-$BUILD_DIR/printer-jobs}
"$BUILD_DIR/standins/printer/zt4PrinterSim" --port "$ZT4_PRINTER_PORT" --out "$ZT4_PRINTER_JOBS" &
STANDIN_PIDS+=($!)

# Simulated acquiring devices: Sber on 127.0.0.1:8888, SmartSale on :27015 and both Yandex services
# on :8890, which this run's Yandex addresses point at.
"$BUILD_DIR/standins/acquiring/zt4AcquiringSim" --sber-port "$ZT4_SBER_PORT" --smartsale-port "$ZT4_SMARTSALE_PORT" \
  --yandex-port "$ZT4_YANDEX_PORT" &
STANDIN_PIDS+=($!)

MQTT_PORT=$ZT4_MQTT_PORT
# The point's MQTT broker for the exchange between terminals: 127.0.0.1:$ZT4_MQTT_PORT (18830), anonymous clients
# refused. Each terminal (and each support instance, a device registered of its own) logs in with a login of its
# own ("terminal-1", "terminal-2", ... eight of them), made afresh with its password at each start and handed out
# by the back office with the device's "mqtt-config"; the broker takes a client's login as its client id, so
# nobody takes a terminal's session without its password. Each terminal's login reads everything of the point
# and publishes on the point's own topics only. The point's shared login, $ZT4_MQTT_LOGIN / $ZT4_MQTT_PASSWORD
# ("demo"/"demo" unless set), is for watching: it reads the heartbeats and confirmations, which carry no guest's
# data, and publishes nowhere (scripts/mosquitto-logins.sh):
# `mosquitto_sub -h 127.0.0.1 -p 18830 -u demo -P demo -t 'demo/point/1/heartbeat' -t 'demo/point/1/confirm' -v`.
MQTT_DIR="$BUILD_DIR/mqtt"
# The demo point's topic: account "demo", point 1 (DemoPoint).
bash scripts/mosquitto-logins.sh "$MQTT_DIR" demo/point/1 8
# "user": started as root, mosquitto would switch to a user who cannot read the password file.
{ printf 'listener %s 127.0.0.1\npassword_file %s\nacl_file %s\nuser %s\n' "$MQTT_PORT" "$MQTT_DIR/passwd" \
    "$MQTT_DIR/acl" "$(id -un)"
  cat scripts/mosquitto-point.conf; } >"$MQTT_DIR/mosquitto.conf"
MOSQUITTO=$(command -v mosquitto || echo /usr/sbin/mosquitto)
"$MOSQUITTO" -c "$MQTT_DIR/mosquitto.conf" >"$MQTT_DIR/mosquitto.log" 2>&1 &
STANDIN_PIDS+=($!)
# The back office replaces a retired terminal's broker password in the password file and tells the broker by this pid.
echo $! >"$MQTT_DIR/pid"

# The demo back office: the point of account "demo" (menu, halls and tables, users with PINs 1111, 2222
# and 3333), the registered terminals (this one now, the second when it starts), tokens for them alone,
# the exchange; the terminal reaches it over plain http and, with the demo switch, logs in to "demo" by itself.
mkdir -p "$OFFICE_DIR"
chmod 700 "$OFFICE_DIR"
rm -f "$TERMINALS_FILE" "$OWNER_TOKEN_FILE"
( umask 077; head -c 24 /dev/urandom | base64 | tr -d '/+=' >"$OWNER_TOKEN_FILE" )
enroll ${APP_ARGS[@]+"${APP_ARGS[@]}"}
# The point's "mqtt-config" names the broker started above, on $ZT4_MQTT_PORT, with each terminal's own login.
# Its register, relay and display rows name the ports this run's stand-ins take; each legal entity
# pays by card on the Sber stand-in.
"$BUILD_DIR/standins/backoffice/zt4BackofficeSim" --port "$ZT4_BACKOFFICE_PORT" --mqtt-port "$MQTT_PORT" \
  --mqtt-logins "$MQTT_DIR/logins" --mqtt-passwd "$MQTT_DIR/passwd" --mqtt-pid "$MQTT_DIR/pid" \
  --terminals "$TERMINALS_FILE" --owner-token-file "$OWNER_TOKEN_FILE" \
  --kassatka-port "$ZT4_KASSATKA_PORT" --relay-port "$ZT4_RELAY_PORT" --display-port "$ZT4_DISPLAY_PORT" \
  --payment-schema "$PAYMENT_SCHEMA" \
  --sber-port "$ZT4_SBER_PORT" &
STANDIN_PIDS+=($!)

# The marking operator (main address :8895 listing CDN hosts :8896 and :8897) and a local marking
# module on :5995; the demo switch gives every legal entity online checking and a module there.
"$BUILD_DIR/standins/marking/zt4MarkingSim" --port "$ZT4_MARKING_PORT" --module-port "$ZT4_MARKING_MODULE_PORT" &
STANDIN_PIDS+=($!)

# The EGAIS and draught-beer marking integrator on :8898; the demo switch gives the first legal
# entity EGAIS reporting and marking there (with the token "demo-token") unless the back office sent
# "docsinbox-config".
"$BUILD_DIR/standins/integrator/zt4IntegratorSim" --port "$ZT4_INTEGRATOR_PORT" --token "${ZT4_INTEGRATOR_DEMO_TOKEN:-demo-token}" &
STANDIN_PIDS+=($!)

# The bar's Kassatka register on :18780, shared by the point: the demo point's legal entity "Бар"
# sells its drinks through it (the back office's register row names $ZT4_KASSATKA_PORT).
"$BUILD_DIR/standins/kassatka/zt4KassatkaSim" --port "$ZT4_KASSATKA_PORT" &
STANDIN_PIDS+=($!)

# The remote-support relay on :8899 (token "demo-relay-token"), named by the demo point's "remote-control-config".
# Once the terminal's two sockets are in a room it plays the engineer's viewer; the last picture of the screen it
# received is $BUILD_DIR/relay/last-frame.jpg.
"$BUILD_DIR/standins/relay/zt4RelaySim" --port "$ZT4_RELAY_PORT" --token demo-relay-token --frame "$BUILD_DIR/relay/last-frame.jpg" &
STANDIN_PIDS+=($!)
# The customer display on 127.0.0.1:30058: the demo point's display "Экран покупателя" connects to it, and
# each message the terminal sends it (the order, the logo, the promotional images) is one line on its output.
"$BUILD_DIR/standins/customerdisplay/zt4CustomerDisplaySim" --address 127.0.0.1 --port "$ZT4_DISPLAY_PORT" &
STANDIN_PIDS+=($!)


# For `run.sh --second`: written whole, then put in place.
for var in $(compgen -v | grep -E '^ZT4_[A-Z_]+_PORT$'); do echo "$var=${!var}"; done >"$PORTS_FILE.new"
mv -f "$PORTS_FILE.new" "$PORTS_FILE"

run_terminal
