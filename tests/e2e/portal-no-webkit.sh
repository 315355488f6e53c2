#!/usr/bin/env bash
# The app in a window whose web view library cannot be loaded (a broken file where the module is looked
# for first, beside the program): it says why, opens no page when one is asked for, and runs on to a clean
# exit, as in a session where GTK finds no display.
# Usage: portal-no-webkit.sh SHOWCASE DEMOCATALOGUE WORKDIR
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
logged() { grep -qF -- "$2" "$1" || { tail -30 "$1"; fail "\"$2\" was not logged"; }; }

mkdir -p bin
cp "$SHOWCASE" bin/showcase
echo "half an install" >bin/libshowcase_webkit.so

cat >catalogue.txt <<'SCRIPT'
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
    --script catalogue.txt >app.log 2>&1 || status=$?
[ $status -eq 0 ] || { tail -30 app.log; fail "showcase exited with $status"; }
logged app.log "Web pages cannot be shown in this session: The web view library could not be loaded: "
logged app.log "libshowcase_webkit.so"
logged app.log "This session shows no web pages: the desktop web view cannot open"
grep -q "Desktop page loaded" app.log && fail "a page was shown without the web view library"

echo "portal-no-webkit: without its web view library the app shows no page and exits cleanly"
