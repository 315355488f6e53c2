#!/usr/bin/env bash
# A first launch while the catalogue server is down: the start-up pop-up says a connection is needed;
# once the server runs and the connection check has seen it, "Try again" runs the launch again, which
# syncs the catalogue, and the welcome screen shows the wheel.
# Usage: first-launch-offline.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
rm -rf "$WORK"
mkdir -p "$WORK/shots"
cd "$WORK"
command -v python3 >/dev/null || fail "python3 is needed to find a free port"
"$DEMO" generate catalogue --picture-size 512 --supersample 1 >generate.log 2>&1 || { cat generate.log; fail "generate"; }
# A port nobody listens on yet; the server takes it later.
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
APP=""
SERVER=""
trap 'for p in $APP $SERVER; do kill $p 2>/dev/null || true; wait $p 2>/dev/null || true; done' EXIT
# The certificate exists before the app starts, so that its settings can name it.
"$DEMO" serve --root catalogue --port 0 --cert-dir cert >cert.log 2>&1 &
FIRST=$!
for _ in $(seq 1 300); do grep -q "Listening on port" cert.log && break; sleep 0.1; done
kill $FIRST; wait $FIRST 2>/dev/null || true
CA=$(sed -n 's/^CA file: \([^ ]*\).*$/\1/p' cert.log)
case "$CA" in /*) ;; *) CA="$WORK/$CA" ;; esac
[ -f "$CA" ] || fail "no certificate"
cat >settings.json <<JSON
{
  "feedUrl": "https://localhost:$PORT/api/satcom/products/v1?scope=onlyProductsWithModels",
  "portalBaseUrl": "https://localhost:$PORT",
  "pingUrl": "https://localhost:$PORT/ping",
  "caFile": "$CA",
  "reachability": "reachable"
}
JSON

cat >retry.txt <<'SCRIPT'
wait-log 60s Overlay shown: Popup
wait 1s
screenshot popup.png
log waiting for the server
wait-log 120s Connection: True
tap-node MainCanvas/PopupEvents/Popup/Card/StartupButtons/Dismiss
wait-log 5s Overlay hidden: Popup
wait-log 120s Records:
wait-log 60s Carousel: ST060KU shows
wait 1s
screenshot welcome.png
quit
SCRIPT
"$SHOWCASE" --headless --screen 1024x768 --dpi 132 --memory-mb 2048 --settings settings.json --data-dir device \
    --script retry.txt --screenshot-dir shots >app.log 2>&1 &
APP=$!
for _ in $(seq 1 600); do
    grep -q "waiting for the server" app.log && break
    kill -0 $APP 2>/dev/null || break
    sleep 0.1
done
grep -q "waiting for the server" app.log || { tail -30 app.log; fail "the pop-up did not come"; }
grep -qF "An internet connection is needed on first login. Please connect and try again." app.log ||
    grep -qF "Data event: Server Response False" app.log || fail "the launch was not refused"
"$DEMO" serve --root catalogue --port "$PORT" --cert-dir cert >serve.log 2>&1 &
SERVER=$!
status=0
wait $APP || status=$?
APP=""
[ $status -eq 0 ] || { grep -E 'Script failed|error' app.log | head -20; fail "showcase exited with $status"; }
grep -qF 'Data event: Server Response True "OK"' app.log || fail "the retry did not sync the catalogue"
python3 "$HERE/screen_check.py" changed shots/popup.png shots/welcome.png 0.2 || fail "the welcome screen did not come"
echo "first-launch-offline: all checks passed"
