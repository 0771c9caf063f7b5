#!/usr/bin/env bash
# Installs what is missing, builds the terminal and starts it on its built-in defaults.
# Without a display it runs under Xvfb, where nobody can press a message box: boxes then go to the
# standard error stream and a failing start exits with 1. QT_QPA_PLATFORM=offscreen runs with no window at all.
set -euo pipefail
cd "$(dirname "$0")/.."

# `--payment-schema standard|intent` sets how the demo point pays ("intent": the receipt is printed
# first, then paid or cancelled on the payment page); `--portrait` starts the portrait window (a build
# of its own, in build-portrait); `--free-ports` moves every stand-in whose port is taken to a free one
# (printed) instead of stopping; every other argument goes to the terminal.
PAYMENT_SCHEMA=standard
PORTRAIT=OFF
FREE_PORTS=0
APP_ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --free-ports) FREE_PORTS=1; shift ;;
    --payment-schema) [ $# -ge 2 ] || { echo "run.sh: --payment-schema needs standard or intent" >&2; exit 2; }
                      PAYMENT_SCHEMA=$2; shift 2 ;;
    --payment-schema=*) PAYMENT_SCHEMA=${1#*=}; shift ;;
    --portrait) PORTRAIT=ON; shift ;;
    *) APP_ARGS+=("$1"); shift ;;
  esac
done
case "$PAYMENT_SCHEMA" in
  standard|intent) ;;
  *) echo "run.sh: unknown payment schema '$PAYMENT_SCHEMA' (standard or intent)" >&2; exit 2 ;;
esac

# Every port the demo listens on, with the variable that moves it. The marking operator's two CDN
# hosts take the two ports after ZT4_MARKING_PORT.
PORT_VARS=(ZT4_BACKOFFICE_PORT ZT4_PRINTER_PORT ZT4_KASSATKA_PORT ZT4_SBER_PORT ZT4_SMARTSALE_PORT ZT4_YANDEX_PORT
           ZT4_MARKING_PORT ZT4_MARKING_MODULE_PORT ZT4_INTEGRATOR_PORT ZT4_RELAY_PORT ZT4_DISPLAY_PORT ZT4_MQTT_PORT)
declare -A PORT_DEFAULT=([ZT4_BACKOFFICE_PORT]=8095 [ZT4_PRINTER_PORT]=9100 [ZT4_KASSATKA_PORT]=18780
  [ZT4_SBER_PORT]=8888 [ZT4_SMARTSALE_PORT]=27015 [ZT4_YANDEX_PORT]=8890 [ZT4_MARKING_PORT]=8895
  [ZT4_MARKING_MODULE_PORT]=5995 [ZT4_INTEGRATOR_PORT]=8898 [ZT4_RELAY_PORT]=8899 [ZT4_DISPLAY_PORT]=30058
  [ZT4_MQTT_PORT]=18830)
declare -A PORT_USE=([ZT4_BACKOFFICE_PORT]="back office" [ZT4_PRINTER_PORT]="printer" [ZT4_KASSATKA_PORT]="Kassatka register"
  [ZT4_SBER_PORT]="Sber card terminal" [ZT4_SMARTSALE_PORT]="SmartSale card terminal" [ZT4_YANDEX_PORT]="Yandex services"
  [ZT4_MARKING_PORT]="marking operator" [ZT4_MARKING_MODULE_PORT]="local marking module" [ZT4_INTEGRATOR_PORT]="integrator"
  [ZT4_RELAY_PORT]="remote-support relay" [ZT4_DISPLAY_PORT]="customer display" [ZT4_MQTT_PORT]="MQTT broker")
for var in "${PORT_VARS[@]}"; do
  value=${!var:-${PORT_DEFAULT[$var]}}
  [[ "$value" =~ ^[0-9]+$ ]] && [ "$value" -ge 1 ] && [ "$value" -le 65535 ] \
    || { echo "run.sh: $var=$value is no port" >&2; exit 2; }
  printf -v "$var" '%s' "$value"
done

# The ports a variable's stand-in listens on.
ports_of() {
  if [ "$1" = ZT4_MARKING_PORT ]; then echo "$2 $(($2 + 1)) $(($2 + 2))"; else echo "$2"; fi
}
# Something listens there already (on any address that 127.0.0.1 reaches).
port_taken() {
  if command -v ss >/dev/null; then [ -n "$(ss -Hltn "sport = :$1" 2>/dev/null)" ]
  else (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; fi
}
port_holder() {
  local holder=""
  command -v ss >/dev/null && holder=$(ss -Hltnp "sport = :$1" 2>/dev/null | sed -n 's/.*users:(("\([^"]*\)",pid=\([0-9]*\).*/\1, pid \2/p' | head -n 1)
  echo "${holder:-another program}"
}
# Stops on a taken port, naming it, its holder and the variable that moves it; with --free-ports,
# moves that stand-in to the next free ports instead and prints where.
settle_ports() {
  local var port p taken chosen=" " moved=""
  for var in "${PORT_VARS[@]}"; do
    port=${!var}
    for p in $(ports_of "$var" "$port"); do chosen+="$p "; done
  done
  for var in "${PORT_VARS[@]}"; do
    port=${!var}
    taken=""
    for p in $(ports_of "$var" "$port"); do port_taken "$p" && { taken=$p; break; }; done
    [ -z "$taken" ] && continue
    if [ "$FREE_PORTS" = 0 ]; then
      local use=${PORT_USE[$var]}
      [ "$taken" != "$port" ] && use+="'s CDN host"
      echo "run.sh: port $taken ($use) is in use by $(port_holder "$taken"): set $var or use --free-ports" >&2
      exit 1
    fi
    local candidate=$((port + 1)) ok
    while :; do
      [ "$candidate" -gt 65533 ] && candidate=20000
      ok=1
      for p in $(ports_of "$var" "$candidate"); do
        if [[ "$chosen" == *" $p "* ]] || port_taken "$p"; then ok=0; break; fi
      done
      [ "$ok" = 1 ] && break
      candidate=$((candidate + 1))
    done
    printf -v "$var" '%s' "$candidate"
    for p in $(ports_of "$var" "$candidate"); do chosen+="$p "; done
    moved+=" $var=$candidate"
  done
  [ -n "$moved" ] && echo "run.sh: taken ports moved:$moved"
  return 0
}
# Before the build, so a taken port stops the start at once; again before the stand-ins start.
settle_ports
export "${PORT_VARS[@]}"

bash scripts/install-deps.sh

if [ "$PORTRAIT" = ON ]; then BUILD_DIR=${BUILD_DIR:-build-portrait}; else BUILD_DIR=${BUILD_DIR:-build-release}; fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT4_BUILD_TESTS=OFF -DZT4_PORTRAIT="$PORTRAIT"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target zt4App zt4AcquiringSim zt4PrinterSim zt4BackofficeSim zt4DeviceSim zt4MarkingSim zt4IntegratorSim zt4KassatkaSim zt4RelaySim zt4CustomerDisplaySim

settle_ports
APP="$BUILD_DIR/src/zt4App/zt4App"
# The demonstration run: fiscal registers are simulated (a legal entity without a register gets one).
DEMO_ARGS=(--demo-registers)

# The stand-ins of the demonstration run start here, each on 127.0.0.1, and stop with this script.
STANDIN_PIDS=()
stop_standins() {
  for pid in "${STANDIN_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_standins EXIT

# The printer stand-in writes each job into $ZT4_PRINTER_JOBS (raw bytes, text lines, PNG pictures);
# a terminal without a printer gets one ESC/POS printer there.
export ZT4_PRINTER_JOBS=${ZT4_PRINTER_JOBS:-$PWD/$BUILD_DIR/printer-jobs}
"$BUILD_DIR/standins/printer/zt4PrinterSim" --port "$ZT4_PRINTER_PORT" --out "$ZT4_PRINTER_JOBS" &
STANDIN_PIDS+=($!)
export ZT4_DEMO_PRINTER="127.0.0.1:$ZT4_PRINTER_PORT"

# Simulated acquiring devices: Sber on 127.0.0.1:8888, SmartSale on :27015 and both Yandex services
# on :8890, which this run's Yandex addresses point at.
"$BUILD_DIR/standins/acquiring/zt4AcquiringSim" --sber-port "$ZT4_SBER_PORT" --smartsale-port "$ZT4_SMARTSALE_PORT" \
  --yandex-port "$ZT4_YANDEX_PORT" &
STANDIN_PIDS+=($!)
export ZT4_YANDEX_PAY_BASE_URL=http://127.0.0.1:$ZT4_YANDEX_PORT
export ZT4_YANDEX_LUNCH_PAY_BASE_URL=http://127.0.0.1:$ZT4_YANDEX_PORT
export ZT4_YANDEX_LUNCH_CANCEL_BASE_URL=http://127.0.0.1:$ZT4_YANDEX_PORT/eats/v1/corp-orders

# The demo back office: the point of account "demo" (menu, halls and tables, users with PINs 1111, 2222
# and 3333), any terminal counted as registered, tokens, the exchange; the terminal reaches it over plain
# http and, with the demo switch, logs in to "demo" by itself.
# The point's "mqtt-config" names the broker started below, on $ZT4_MQTT_PORT.
# Its register, relay and display rows name the ports this run's stand-ins take; each legal entity
# pays by card on the Sber stand-in.
MQTT_PORT=$ZT4_MQTT_PORT
"$BUILD_DIR/standins/backoffice/zt4BackofficeSim" --port "$ZT4_BACKOFFICE_PORT" --mqtt-port "$MQTT_PORT" \
  --kassatka-port "$ZT4_KASSATKA_PORT" --relay-port "$ZT4_RELAY_PORT" --display-port "$ZT4_DISPLAY_PORT" \
  --payment-schema "$PAYMENT_SCHEMA" \
  --sber-port "$ZT4_SBER_PORT" &
STANDIN_PIDS+=($!)
DEMO_ARGS+=(--host "127.0.0.1:$ZT4_BACKOFFICE_PORT" --use-http)

# Serial devices on pseudo-terminals: a CAS-M scale streaming its weight and a serial barcode scanner,
# linked as $ZT4_DEVICE_SIM_DIR/scale and .../scanner. Change the weight with
# `zt4DeviceSim --weight 1.250`, scan with `zt4DeviceSim --scan '0104600439931256\x1D93abc'`
# (both with the same ZT4_DEVICE_SIM_DIR). A terminal without a scale or scanner gets these.
export ZT4_DEVICE_SIM_DIR=${ZT4_DEVICE_SIM_DIR:-$PWD/$BUILD_DIR/devices}
"$BUILD_DIR/standins/devices/zt4DeviceSim" --dir "$ZT4_DEVICE_SIM_DIR" &
STANDIN_PIDS+=($!)
for _ in $(seq 50); do [ -e "$ZT4_DEVICE_SIM_DIR/scanner" ] && break; sleep 0.1; done
export ZT4_SERIAL_PORTS="$ZT4_DEVICE_SIM_DIR/scale:$ZT4_DEVICE_SIM_DIR/scanner"
export ZT4_DEMO_SCALE="$ZT4_DEVICE_SIM_DIR/scale"
export ZT4_DEMO_SCANNER="$ZT4_DEVICE_SIM_DIR/scanner"

# The marking operator (main address :8895 listing CDN hosts :8896 and :8897) and a local marking
# module on :5995; the demo switch gives every legal entity online checking and a module there.
"$BUILD_DIR/standins/marking/zt4MarkingSim" --port "$ZT4_MARKING_PORT" --module-port "$ZT4_MARKING_MODULE_PORT" &
STANDIN_PIDS+=($!)
export ZT4_MARKING_PRODUCTION_URL=http://127.0.0.1:$ZT4_MARKING_PORT
export ZT4_MARKING_SANDBOX_URL=http://127.0.0.1:$ZT4_MARKING_PORT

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
"$BUILD_DIR/standins/relay/zt4RelaySim" --port "$ZT4_RELAY_PORT" --token demo-relay-token --frame "$PWD/$BUILD_DIR/relay/last-frame.jpg" &
STANDIN_PIDS+=($!)
# The customer display on 127.0.0.1:30058: the demo point's display "Экран покупателя" connects to it, and
# each message the terminal sends it (the order, the logo, the promotional images) is one line on its output.
"$BUILD_DIR/standins/customerdisplay/zt4CustomerDisplaySim" --address 127.0.0.1 --port "$ZT4_DISPLAY_PORT" &
STANDIN_PIDS+=($!)

# The point's MQTT broker for the exchange between terminals: 127.0.0.1:$ZT4_MQTT_PORT (18830), login "demo" (password
# "demo"), anonymous clients refused. The demo point's "mqtt-config" names it. Watch the point with
# `mosquitto_sub -h 127.0.0.1 -p 18830 -u demo -P demo -t 'demo/point/1/#' -v`.
MQTT_DIR="$PWD/$BUILD_DIR/mqtt"
mkdir -p "$MQTT_DIR"
rm -f "$MQTT_DIR/passwd"
mosquitto_passwd -c -b "$MQTT_DIR/passwd" demo demo
chmod 600 "$MQTT_DIR/passwd"
# "user": started as root, mosquitto would switch to a user who cannot read the password file.
printf 'listener %s 127.0.0.1\nallow_anonymous false\npassword_file %s\npersistence false\nuser %s\n' \
  "$MQTT_PORT" "$MQTT_DIR/passwd" "$(id -un)" >"$MQTT_DIR/mosquitto.conf"
MOSQUITTO=$(command -v mosquitto || echo /usr/sbin/mosquitto)
"$MOSQUITTO" -c "$MQTT_DIR/mosquitto.conf" >"$MQTT_DIR/mosquitto.log" 2>&1 &
STANDIN_PIDS+=($!)

# Not exec: the script stays to stop the stand-ins when the terminal exits.
status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export ZT4_MESSAGES=stderr
  xvfb-run -a -s "-screen 0 1280x800x24" "$APP" "${DEMO_ARGS[@]}" ${APP_ARGS[@]+"${APP_ARGS[@]}"} || status=$?
else
  "$APP" "${DEMO_ARGS[@]}" ${APP_ARGS[@]+"${APP_ARGS[@]}"} || status=$?
fi
exit "$status"
