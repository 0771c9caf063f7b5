#!/usr/bin/env bash
# Installs what is missing, builds the terminal and starts it on its built-in defaults.
# Without a display it runs under Xvfb, where nobody can press a message box: boxes then go to the
# standard error stream and a failing start exits with 1. QT_QPA_PLATFORM=offscreen runs with no window at all.
set -euo pipefail
cd "$(dirname "$0")/.."

# `--payment-schema standard|intent` sets how the demo point pays ("intent": the receipt is printed
# first, then paid or cancelled on the payment page); `--portrait` starts the portrait window (a build
# of its own, in build-portrait); `--free-ports` moves every stand-in whose port is taken to a free one
# (printed) instead of stopping; `--second` starts a second terminal of the demo that runs (see
# scripts/demo.sh), on the ports it took; every other argument goes to the terminal.
PAYMENT_SCHEMA=standard
PORTRAIT=OFF
FREE_PORTS=0
SECOND=0
APP_ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --free-ports) FREE_PORTS=1; shift ;;
    --second) SECOND=1; shift ;;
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
# The ports something listens on (on any address that 127.0.0.1 reaches), read once per settling:
# one listing instead of a process per port.
LISTENING=""
read_listening() {
  LISTENING=""
  command -v ss >/dev/null || return 0
  local state recvq sendq address rest
  LISTENING=" "
  while read -r state recvq sendq address rest; do LISTENING+="${address##*:} "; done < <(ss -Hltn 2>/dev/null)
}
port_taken() {
  if [ -n "$LISTENING" ]; then [[ "$LISTENING" == *" $1 "* ]]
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
  read_listening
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
if [ "$PORTRAIT" = ON ]; then BUILD_DIR=${BUILD_DIR:-build-portrait}; else BUILD_DIR=${BUILD_DIR:-build-release}; fi

# The second terminal runs the build the demo runs from, on the ports that demo wrote down.
if [ "$SECOND" = 1 ]; then
  [ -x "$BUILD_DIR/src/zt4App/zt4App" ] || { echo "run.sh: $BUILD_DIR holds no terminal: start the demo first with bash scripts/run.sh" >&2; exit 1; }
  exec bash scripts/demo.sh "$BUILD_DIR" --second ${APP_ARGS[@]+"${APP_ARGS[@]}"}
fi

# Before the build, so a taken port stops the start at once; again before the stand-ins start.
settle_ports
export "${PORT_VARS[@]}"

bash scripts/install-deps.sh

# Configured once: afterwards the build itself configures again when a CMakeLists.txt or a cmake
# file changed, so a start with nothing changed only looks at the sources' times. A tree of other options (or of
# another clone) is configured again.
configured() {
  local cache="$BUILD_DIR/CMakeCache.txt"
  [ -f "$BUILD_DIR/build.ninja" ] && [ -f "$cache" ] || return 1
  local want
  for want in "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" "CMAKE_GENERATOR:INTERNAL=Ninja" "CMAKE_BUILD_TYPE:STRING=Release" \
              "ZT4_BUILD_TESTS:BOOL=OFF" "ZT4_PORTRAIT:BOOL=$PORTRAIT"; do
    grep -qxF "$want" "$cache" || return 1
  done
}
TARGETS=(zt4App zt4AcquiringSim zt4PrinterSim zt4BackofficeSim zt4DeviceSim zt4MarkingSim zt4IntegratorSim zt4KassatkaSim
         zt4RelaySim zt4CustomerDisplaySim)
# Stamped when a build of these targets succeeded, with the time it started.
BUILT_STAMP="$BUILD_DIR/.run-built"
# Nothing the build reads changed since the last build of this script: no file or folder of the
# sources is newer than its stamp (an added or removed file changes its folder), the tree was not
# configured since and its programs are there. Asking ninja would cost a glob check of the whole
# tree on every start.
unchanged() {
  [ -f "$BUILT_STAMP" ] && [ "$BUILT_STAMP" -nt "$BUILD_DIR/CMakeCache.txt" ] || return 1
  [ -x "$BUILD_DIR/src/zt4App/zt4App" ] && [ -x "$BUILD_DIR/standins/backoffice/zt4BackofficeSim" ] || return 1
  local sources=(CMakeLists.txt cmake src standins)
  [ -d "$BUILD_DIR/benchmarks" ] && sources+=(benchmarks)
  [ -z "$(find "${sources[@]}" -newer "$BUILT_STAMP" -print -quit 2>/dev/null)" ]
}
if configured && unchanged; then :; else
  configured || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT4_BUILD_TESTS=OFF -DZT4_PORTRAIT="$PORTRAIT"
  : >"$BUILT_STAMP.new"
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${TARGETS[@]}"
  mv -f "$BUILT_STAMP.new" "$BUILT_STAMP"
fi

settle_ports
# The demonstration run: the stand-ins, then the terminal; the stand-ins stop once it has exited.
exec bash scripts/demo.sh "$BUILD_DIR" "$PAYMENT_SCHEMA" ${APP_ARGS[@]+"${APP_ARGS[@]}"}
