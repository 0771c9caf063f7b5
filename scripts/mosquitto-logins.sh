#!/usr/bin/env bash
# Writes the point's broker logins into DIR, made afresh at each start and readable by the owner
# alone: DIR/logins ("shared LOGIN PASSWORD", the watching login, $ZT4_MQTT_LOGIN/$ZT4_MQTT_PASSWORD,
# "demo"/"demo" unless set; then "terminal terminal-N PASSWORD", COUNT of them, one per device the
# back office hands a login to), DIR/passwd (hashed) and DIR/acl, where each terminal's login reads
# everything under the point's topic TOPIC and publishes only on the point's own topics (changes,
# heartbeats, confirmations), and the watching login reads the heartbeats and confirmations alone,
# which carry no guest's data, and publishes nowhere.
# Usage: mosquitto-logins.sh DIR TOPIC COUNT, as the demo runs it: mosquitto-logins.sh DIR demo/point/1 8.
set -euo pipefail
[ $# -eq 3 ] || { echo "mosquitto-logins.sh: DIR TOPIC COUNT are needed" >&2; exit 2; }
DIR=$1
TOPIC=$2
COUNT=$3
[[ "$COUNT" =~ ^[0-9]+$ ]] || { echo "mosquitto-logins.sh: COUNT is no number" >&2; exit 2; }
[[ "$TOPIC" =~ ^[A-Za-z0-9_./-]+$ ]] || { echo "mosquitto-logins.sh: TOPIC '$TOPIC' is no plain topic" >&2; exit 2; }
SHARED=${ZT4_MQTT_LOGIN:-demo}
mkdir -p "$DIR"
chmod 700 "$DIR"
rm -f "$DIR/passwd" "$DIR/logins" "$DIR/acl"
(
  umask 077
  echo "shared $SHARED ${ZT4_MQTT_PASSWORD:-demo}" >"$DIR/logins"
  {
    echo "user $SHARED"
    echo "topic read $TOPIC/heartbeat"
    echo "topic read $TOPIC/confirm"
  } >"$DIR/acl"
  for n in $(seq "$COUNT"); do
    echo "terminal terminal-$n $(head -c 18 /dev/urandom | base64 | tr -d '/+=')" >>"$DIR/logins"
    {
      echo
      echo "user terminal-$n"
      echo "topic read $TOPIC/#"
      echo "topic write $TOPIC"
      echo "topic write $TOPIC/heartbeat"
      echo "topic write $TOPIC/confirm"
    } >>"$DIR/acl"
  done
  # Hashed in place from "login:password" lines: no password on a command line.
  awk '{ print $2 ":" $3 }' "$DIR/logins" >"$DIR/passwd"
)
mosquitto_passwd -U "$DIR/passwd"
