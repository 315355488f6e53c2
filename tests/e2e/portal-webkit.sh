#!/usr/bin/env bash
# A portal page in a real browser engine: the app in a window on a virtual X server, on the desktop role,
# opens the full catalogue of the demo portal in WebKitGTK over its window; a click on the page's own "Close"
# button (a user's click, through XTEST) runs the page's script, whose message closes the page. Then the same
# with a broken web view library where it is looked for first (beside the program): the app says why, opens
# no page, and runs on to a clean exit, as in a session where GTK finds no display.
# Usage: portal-webkit.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PORTAL_E2E_XVFB:-}" ]; then
    PORTAL_E2E_XVFB=1 exec sh "$HERE/../engine/web/XvfbSession.sh" bash "$0" "$@"
fi
SHOWCASE=$1
DEMO=$2
WORK=$3

# shellcheck source=demo-server.sh
source "$HERE/demo-server.sh"
command -v xdotool >/dev/null || fail "xdotool is needed to click into the page"
logged() { grep -qF -- "$2" "$1" || fail "\"$2\" was not logged"; }

cat >catalogue.txt <<'SCRIPT'
wait-log 60s Records:
wait-log 60s Splash done
wait 1s
tap-node MainCanvas/WelcomeScreen/FullCatalogue
wait-log 60s Desktop page loaded:
wait-log 60s Page message: close
wait 10
quit
SCRIPT
status=0
"$SHOWCASE" --screen 1024x700 --memory-mb 2048 --device windows --settings online.json --data-dir device \
    --script catalogue.txt >app.log 2>&1 &
APP=$!
for _ in $(seq 1 600); do
    grep -q "Desktop page loaded:" app.log && break
    kill -0 $APP 2>/dev/null || break
    sleep 0.1
done
grep -q "Desktop page loaded: https://localhost:$PORT/catalogue/" app.log ||
    { kill $APP 2>/dev/null || true; tail -30 app.log; fail "the catalogue page did not load"; }
# The page covers the app window from its left edge; its header carries "Minimize" and "Close" at the right,
# with Close last, about 57 pixels in from the window's right edge and 32 down. A page still painting may
# miss the first click: the click is repeated until the page's message arrives.
WINDOW=$(xdotool search --name '^Showcase$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
for _ in $(seq 1 30); do
    sleep 1
    grep -q "Page message: close" app.log && break
    kill -0 $APP 2>/dev/null || break
    xdotool mousemove $((X + WIDTH - 57)) $((Y + 32)) click 1
done
wait $APP || status=$?
[ $status -eq 0 ] || { grep -E 'Script failed|error' app.log | head -20; fail "showcase exited with $status"; }
logged app.log "Page message: close"
logged app.log "Desktop web view closed"
logged app.log "Web view library loaded: "
grep -q "Desktop page failed" app.log && fail "the page reported a failure"

echo "portal-webkit: the page's own close button closed it"

mkdir -p bin
cp "$SHOWCASE" bin/showcase
echo "half an install" >bin/libshowcase_webkit.so
cat >nolibrary.txt <<'SCRIPT'
wait-log 60s Records:
wait-log 60s Splash done
wait 1s
tap-node MainCanvas/WelcomeScreen/FullCatalogue
wait-log 60s the desktop web view cannot open
wait 10
quit
SCRIPT
status=0
bin/showcase --screen 1024x700 --memory-mb 2048 --device windows --settings online.json --data-dir device \
    --script nolibrary.txt >nolibrary.log 2>&1 || status=$?
[ $status -eq 0 ] || { tail -30 nolibrary.log; fail "showcase without its web view library exited with $status"; }
logged nolibrary.log "Web pages cannot be shown in this session: The web view library could not be loaded: "
logged nolibrary.log "bin/libshowcase_webkit.so"
logged nolibrary.log "This session shows no web pages: the desktop web view cannot open"
# The library is looked for when the first page is asked for, not at launch.
first() { grep -nF -- "$2" "$1" | head -1 | cut -d: -f1; }
[ "$(first nolibrary.log "Web pages cannot be shown")" -gt "$(first nolibrary.log "Splash done")" ] ||
    fail "the web view library was loaded at launch"
grep -q "Desktop page loaded" nolibrary.log && fail "a page was shown without the web view library"

echo "portal-webkit: without its web view library the app shows no page and exits cleanly"
