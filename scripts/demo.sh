#!/usr/bin/env bash
# Sets up the machine, builds the plug-in and the robot host, and runs the demo: taoke-host with the
# real plug-in against the OneBot stand-in (tools/onebot_standin) and the stand-in services, playing
# a short conversation (tools/demo/onebot-conversation.txt). It prints the events going into the
# host and the actions coming out of it ([onebot] lines) beside the host's log.
#
#   scripts/demo.sh                      the robot host demo
#   scripts/demo.sh --devhost            the development host's scenario (tools/demo/demo.txt)
#   scripts/demo.sh --real CONFIG.ini    the development host's scenario against the real services,
#                                        with the operator's configuration (GBK, as the plug-in keeps it)
#   BUILD_DIR=other scripts/demo.sh      builds and runs in another build directory (default build)
#   DEMO_PREBUILT=1 scripts/demo.sh      runs what the build directory holds, without setting up or
#                                        building (the suite's check of the demo)
#
# Every port is an ephemeral one: the mirror peer (127.0.0.1:19730 to the plug-in) is the stand-ins',
# reached through TAOKE_CONNECT_TO, so the demo runs while another program holds that port.
set -euo pipefail
cd "$(dirname "$0")/.."

real_config=""
mode=host
if [ "${1:-}" = "--real" ]; then
  real_config="${2:?usage: scripts/demo.sh --real CONFIG.ini}"
  mode=devhost
elif [ "${1:-}" = "--devhost" ]; then
  mode=devhost
fi
build_dir="${BUILD_DIR:-build}"

if [ -z "${DEMO_PREBUILT:-}" ]; then
  scripts/setup.sh
  source scripts/compiler-cache.sh
  cmake -S . -B "$build_dir" -G Ninja
  cmake --build "$build_dir" --target taoke devhost TNOffer taoke-host onebot-standin
fi

# The plug-in's run directory, a folder of the demo's own: the robot host runs a copy of the
# plug-in there, the development host a copy of itself with the plug-in and its host library.
run_dir="$(mktemp -d)"
cp "$build_dir/libtaoke.so" "$run_dir/"
[ "$mode" = devhost ] && cp "$build_dir/devhost" "$build_dir/libTNOffer.so" "$run_dir/"
config_file="$run_dir/淘客配置.ini"
if [ -n "$real_config" ]; then
  cp "$real_config" "$config_file"
  unset TAOKE_CONNECT_TO
  trap 'rm -rf "$run_dir"' EXIT
  "$run_dir/devhost" "$run_dir/libtaoke.so" tools/demo/demo.txt
  exit
fi

# The sample configuration as the plug-in reads it: GBK with CRLF line ends.
python3 - "$config_file" <<'EOF'
import sys
text = open("tools/demo/sample-config.ini", encoding="utf-8").read()
open(sys.argv[1], "wb").write(text.replace("\n", "\r\n").encode("gbk"))
EOF

state_dir="$(mktemp -d)"
trap 'rm -rf "$state_dir" "$run_dir"' EXIT
# The development host's scenario also plays the mirror peer.
mirror_flag=""
[ "$mode" = devhost ] && mirror_flag="--mirror"
# The stand-ins read a pipe whose only writing end this shell holds: however the demo ends, even
# killed, they end with it.
mkfifo "$state_dir/lifeline"
python3 tools/standins/standins.py $mirror_flag --stop-when-input-closes --ready-file "$state_dir/ready.json" \
  < "$state_dir/lifeline" > /dev/null &
standins_pid=$!
exec {lifeline}> "$state_dir/lifeline"
trap 'kill "$standins_pid" 2>/dev/null; wait "$standins_pid" 2>/dev/null; rm -rf "$state_dir" "$run_dir"' EXIT
for _ in $(seq 100); do
  [ -s "$state_dir/ready.json" ] && break
  kill -0 "$standins_pid" 2>/dev/null || { echo "demo: the stand-in services did not start" >&2; exit 1; }
  sleep 0.1
done
read -r http_port connect_to < <(python3 -c '
import json, sys
ready = json.load(open(sys.argv[1]))
print(ready["http"], ready["connect_to"])' "$state_dir/ready.json")
export TAOKE_CONNECT_TO="$connect_to"

if [ "$mode" = host ]; then
  # What the host remembers from an earlier run: conversion, private coupons and join approval
  # switched on.
  cat > "$run_dir/taoke-host.json" <<'EOF'
{"checkBoxes": {"选择框_开始转链": true, "选择框_私聊领券": true, "选择框_自动同意入群": true}}
EOF
  echo "== taoke-host with the real plug-in, the OneBot stand-in (forward WebSocket) and the stand-in services"
  # The stand-in's lines go to the terminal and to a file, whose first line names its address.
  "$build_dir/onebot-standin" --forward 0 --heartbeat 5000 --group "2001:福利一群" --group "2002:福利二群" \
    --group "3001:货源群" tools/demo/onebot-conversation.txt {lifeline}>&- > >(tee "$state_dir/onebot.out") &
  onebot_pid=$!
  onebot_url=""
  for _ in $(seq 100); do
    onebot_url="$(sed -n 's/^.*listening on \(ws:[^ ]*\).*$/\1/p' "$state_dir/onebot.out" 2>/dev/null | head -1 || true)"
    [ -n "$onebot_url" ] && break
    kill -0 "$onebot_pid" 2>/dev/null || { echo "demo: the OneBot stand-in did not start" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$onebot_url" ] || { echo "demo: the OneBot stand-in did not start" >&2; exit 1; }
  "$build_dir/taoke-host" --onebot "$onebot_url" --console off --send-interval 500 "$run_dir/libtaoke.so" {lifeline}>&- &
  host_pid=$!
  wait "$onebot_pid" || true
  kill -TERM "$host_pid"
  wait "$host_pid" || true
  echo
  echo "== The host's state file"
  cat "$run_dir/taoke-host.json"
  exit 0
fi

"$run_dir/devhost" "$run_dir/libtaoke.so" tools/demo/demo.txt {lifeline}>&-

echo
echo "== What the mirror peer (127.0.0.1:19730 to the plug-in) received"
python3 - "$http_port" <<'EOF'
import json, sys, urllib.request
base = "http://127.0.0.1:%s" % sys.argv[1]
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
chunks = json.load(opener.open(base + "/__mirror"))
print("".join(chunks).encode("latin-1").decode("gbk", "replace") or "(nothing)")
print()
print("== Requests the stand-in services received, in order")
for request in json.load(opener.open(base + "/__requests")):
    print(request["method"], request["url"].encode("latin-1").decode("gbk", "replace"))
EOF
