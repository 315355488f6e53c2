#!/usr/bin/env bash
# AR placement on the simulated AR session, headless, against the real demo catalogue server:
#   1. the phone role: a product in the 3D view, then AR (A key): the room appears and a floor is searched
#      for and found; a tap places the model on the floor under the finger, a drag turns it, two fingers
#      move it, a pinch zooms it, the reset button puts it under the screen centre, and A again goes back
#      to the 3D view as it was. Positions are exact (fixed clock, exact raycasts), so the log must name
#      them; the pictures must show the room, the model on it with its shadow, and the 3D view again.
#   2. the Windows role: no AR, and asking for it changes nothing.
#   3. an iPhone-sized screen upright: the phone layout's hints and reset button over the room.
# Usage: ar-placement.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)
SKU=ST060KU

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"
mkdir -p shots
command -v python3 >/dev/null || fail "python3 is needed for the pixel checks"

run() { # name device script [screen [dpi]]
    local status=0
    local extra=()
    [ -z "${5:-}" ] || extra=(--dpi "$5")
    "$SHOWCASE" --headless --device "$2" --screen "${4:-1280x720}" "${extra[@]}" --memory-mb 2048 --settings online.json \
        --data-dir "$WORK/device-$1" --view $SKU --script "$3" --screenshot-dir shots >"$1.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { tail -40 "$1.log"; fail "$1: showcase exited with $status"; }
}
viewer() { python3 "$HERE/viewer_frame_check.py" "$@" || fail "pixel check: $*"; }
ar() { python3 "$HERE/ar_frame_check.py" "$@" || fail "pixel check: $*"; }

# 1. The device starts 1.4 m above the floor looking 30 degrees down; its camera spans 75 degrees along the
# long side of the 1280 x 720 screen (46.7 degrees vertically), so the tap at (640, 300) meets the floor
# 2.07 m ahead and the screen centre 2.42 m ahead. A drag of 200 pixels over 20 frames of 1/60 s turns the model by -10 degrees per pixel and
# second: -33 degrees.
cat >phone.txt <<SCRIPT
wait-log 60s Viewing $SKU
wait-log 120s Data event: ModelData Initialize
wait-log 60s AR supported: yes
wait 1.5s
screenshot 3d.png
key a
wait-log 10s AR session started
wait 0.5s
screenshot searching.png
wait-log 20s AR floor found at (0.00, 0.00, 2.20)
# The plane-found effect, spreading over the floor.
wait 0.6s
screenshot ripple.png
# It has run its two seconds; the table top has been found as well, with no second effect.
wait 1.9s
screenshot floor.png
tap 640 300
wait 0.5s
expect-log AR model at (0.00, 0.00, 2.07), turned 0 degrees, size 1.00
screenshot placed.png
drag 640 300 840 300 20
wait 0.2s
expect-log AR model at (0.00, 0.00, 2.07), turned -33 degrees, size 1.00
screenshot turned.png
drag2 640 300 470 380 20
wait 0.2s
expect-log AR model at (-0.74, 0.00, 2.56), turned -33 degrees, size 1.00
screenshot moved.png
# A pinch from 100 to 140 pixels, the second finger a frame after the first as fingers land.
touch-down 1 430 380
wait 1
touch-down 2 530 380
wait 1
touch-move 1 415 380
touch-move 2 545 380
wait 1
touch-move 1 412 380
touch-move 2 548 380
wait 1
touch-move 1 410 380
touch-move 2 550 380
wait 1
touch-up 1
touch-up 2
wait 0.2s
expect-log size 1.40
screenshot zoomed.png
# The reset button, at the bottom centre.
tap-node MainCanvas/ProductView/ARStatus/ResetPosition
wait 0.2s
expect-log AR model at (0.00, 0.00, 2.42), turned -33 degrees, size 1.40
screenshot reset.png
pause
wait 5
resume
wait 0.2s
key a
wait-log 10s AR session stopped
wait 3s
screenshot back3d.png
# A new session starts from nothing: no floor, the search hint, the model hidden until placed again.
key a
wait-log 10s AR session started
wait 0.5s
screenshot again.png
# The floor comes 1.25 s into a session (the log's earlier line would answer a wait-log at once).
wait 2s
key a
wait-log 10s AR session stopped
quit
SCRIPT
run phone android phone.txt
viewer changed shots/3d.png shots/searching.png 0.6
viewer changed shots/ripple.png shots/floor.png 0.05
viewer share shots/floor.png shots/placed.png 0.05 0.5
ar shade shots/floor.png shots/placed.png 0.03
viewer changed shots/turned.png shots/moved.png 0.1
viewer changed shots/moved.png shots/zoomed.png 0.1
viewer changed shots/zoomed.png shots/reset.png 0.1
# The same view, but for the product view's slow idle spin and the antenna's own movement meanwhile.
ar same shots/3d.png shots/back3d.png 0.06
ar same shots/searching.png shots/again.png 0.03
[ "$(grep -c "AR session started" phone.log)" -eq 2 ] || fail "phone: two AR sessions were expected"
[ "$(grep -c "AR floor found" phone.log)" -eq 2 ] || fail "phone: each session finds its floor once"

# 2. The Windows role has no AR.
cat >windows.txt <<SCRIPT
wait-log 60s Viewing $SKU
wait-log 120s Data event: ModelData Initialize
wait-log 60s AR supported: no
# The A key says so in a toast; the 3D/AR switch stays hidden and no session starts.
key a
wait 0.5s
screenshot windows.png
quit
SCRIPT
run windows windows windows.txt
if grep -q "AR session started" windows.log; then fail "windows: an AR session started"; fi

# 3. The phone layout, upright.
cat >upright.txt <<SCRIPT
wait-log 60s Viewing $SKU
wait-log 120s Data event: ModelData Initialize
wait-log 60s AR supported: yes
# The product view's keys wait for its slide-in to end.
wait 1.5s
key a
wait-log 10s AR session started
wait 0.5s
screenshot phone-searching.png
wait-log 20s AR floor found
wait 2.5s
screenshot phone-floor.png
tap 360 560
wait 0.5s
expect-log AR model at
screenshot phone-placed.png
quit
SCRIPT
run upright ios upright.txt 720x1280 320
viewer changed shots/phone-floor.png shots/phone-placed.png 0.05

echo "ar-placement: all checks passed"
