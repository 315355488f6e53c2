#!/usr/bin/env bash
# The product view and the tracking simulation as a user meets them, against the real demo catalogue server,
# headless at 1280 x 800:
#   1. the command line: --list prints the stored catalogue, an unknown --view SKU ends with status 2;
#   2. the Ka antenna (animated radome) with --track: framed inside the screen; its top opens and closes
#      on R; a key for a part it lacks (M, no ship) says so in a toast; the sweep's first S turns it on;
#      V shows the tracked satellite and V again the antenna.
# Usage: viewer-tracking.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"
mkdir -p shots
command -v python3 >/dev/null || fail "python3 is needed for the pixel checks"
check() { python3 "$HERE/viewer_frame_check.py" "$@" || fail "pixel check: $*"; }

# 1. A sync-only launch stores the catalogue; then the command line knows its products.
"$SHOWCASE" --headless --frames 600 --memory-mb 2048 --settings online.json --data-dir device \
    >sync.log 2>&1 || { tail -40 sync.log; fail "sync launch"; }
"$SHOWCASE" --list --data-dir device >list.txt 2>&1 || fail "--list exited with $?"
grep -q "^ST150KA  *SeaTrack 150 Ka$" list.txt || { cat list.txt; fail "--list does not show ST150KA"; }
status=0
"$SHOWCASE" --headless --settings online.json --data-dir device --view NOPE --frames 900 >unknown.log 2>&1 \
    || status=$?
[ $status -eq 2 ] || { cat unknown.log; fail "an unknown SKU exited with $status, not 2"; }
grep -q "Unknown product 'NOPE'; known: .*ST150KA" unknown.log || { cat unknown.log; fail "no unknown-product message"; }

# 2. The Ka antenna, on the dark background (B, once the screen stands) that the bright-box check needs. A tiny drag stops the new model's slow spin, so that later pictures differ only by what
# the keys do; keys count as input, so idle never starts.
cat >ka.txt <<SCRIPT
wait-log 120s Data event: ModelData Initialize
wait 1s
key b
wait-log 5s Dark background
mouse-drag 640 400 641 400 2
wait 0.8s
screenshot settled.png
wait-log 60s Radio signal on
wait 3s
screenshot open.png
key R
wait 2.5s
screenshot closed.png
key R
wait 2.5s
screenshot reopened.png
key M
wait 0.3s
screenshot toast.png
wait 3s
screenshot calm.png
key S
wait 1s
key S
wait 3s
key V
wait 1s
screenshot satellite.png
key V
wait 1s
screenshot antenna.png
quit
SCRIPT
"$SHOWCASE" --headless --screen 1280x800 --memory-mb 2048 --settings online.json --data-dir device \
    --view st150ka --track --script ka.txt --screenshot-dir shots >ka.log 2>&1 \
    || { tail -40 ka.log; fail "the Ka antenna run exited with $?"; }

# Framed: the white dome is inside the frame, below the header (and the toasts under it) and above the hint. (That this holds from
# the first frame on, for every product and screen size, is the viewer tests' part: here the first pictures
# still show the welcome screen fading out.)
# The antenna badge at the upper left, the control panel's tab at the right and the name strip along the bottom
# (64 high) are white too: left out.
check bright-box shots/settled.png shots/open.png 150 60 16 400 90,110,290,195 1200,110,1280,250 0,712,1280,800
# The top opens and closes, and opens again.
check changed shots/open.png shots/closed.png 0.03
check changed shots/closed.png shots/reopened.png 0.03
grep -q "Top closed" ka.log || fail "R did not say it closed the top"
# The toast at the top centre under the header, and gone again.
check region-changed shots/reopened.png shots/toast.png 460 104 820 144 0.05
check region-changed shots/toast.png shots/calm.png 460 104 820 144 0.05
grep -q "This product has no ship motion" ka.log || fail "M said nothing"
# The sweep: on at the first press, off at the second.
grep -q "Demonstration sweep on" ka.log || fail "the first S did not start the sweep"
[ "$(grep -c "Demonstration sweep off" ka.log)" -eq 1 ] || fail "the sweep was not switched off once"
grep -q "Demonstration sweep on" <(grep -B100 "Demonstration sweep off" ka.log) || fail "sweep off came first"
# The satellite is shown: its solar panels are near black, which the studio's backdrop never is (the antenna
# view has under 1 % of such pixels). The antenna is back after.
check dark-share shots/satellite.png 110 60 0.03
grep -q "Satellite view" ka.log || fail "V did not say it shows the satellite"
check changed shots/satellite.png shots/antenna.png 0.1

echo "viewer-tracking: all checks passed"
