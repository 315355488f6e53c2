#!/usr/bin/env bash
# A relaunch without a connection, against the real demo catalogue server:
#   1. online: the catalogue syncs with its pictures, and one product (the tracking antenna) is opened, so
#      that its model archive is on the device;
#   2. offline: the wheel shows the stored pictures, every product but the opened one is dimmed, and the
#      offline bar comes down with its message; opening a dimmed product shows its picture with the offline
#      note, and the bar says the 3D model needs a connection.
# Usage: offline-relaunch.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"
mkdir -p shots

run() { # name settings script
    local status=0
    "$SHOWCASE" --headless --screen 1024x768 --dpi 132 --memory-mb 2048 --settings "$2" --data-dir device \
        --script "$3" --screenshot-dir shots >"$1.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { grep -E 'Script failed|error' "$1.log" | head -20; fail "$1: showcase exited with $status"; }
}
logged() { grep -qF -- "$2" "$1.log" || fail "$1: \"$2\" was not logged"; }
check() { python3 "$HERE/screen_check.py" "$@" || fail "pixel check: $*"; }

# 1. Online: sync, then open the tracking antenna (two steps to the left of the first product).
cat >online.txt <<'SCRIPT'
wait-log 60s Records:
wait-log 60s Splash done
wait 1s
screenshot online-welcome.png
tap-node MainCanvas/WelcomeScreen/Hero/Previous
wait 1s
tap-node MainCanvas/WelcomeScreen/Hero/Previous
wait 1s
tap-node Carousel/Wheel/Picker/Element2
wait-log 120s Data event: ModelData Initialize
wait 1s
key escape
wait-log 10s Screen: ProductView -> WelcomeScreen
quit
SCRIPT
run online online.json online.txt
logged online "Carousel: ST125KUKA shows SeaTrack 125 Ku-Ka with its stored picture"
grep -q "Carousel: .* dimmed" online.log && fail "online: a product was dimmed while online"

# 2. Offline relaunch.
cat >offline.txt <<'SCRIPT'
wait-log 60s Records:
wait-log 60s Splash done
wait-log 10s Overlay shown: OfflineBar
wait 0.6s
screenshot offline-welcome.png
tap-node MainCanvas/WelcomeScreen/Hero/Next
wait 1s
tap-node Carousel/Wheel/Picker/Element1
wait-log 30s Data event: ImageData Response True
wait 1s
screenshot offline-picture.png
quit
SCRIPT
run offline offline.json offline.txt
for sku in ST060KU ST100KU ST150KA SV045TV FLL200; do
    logged offline "Carousel: $sku dimmed: offline and not on the device"
    logged offline "Carousel: $sku shows"
done
logged offline "Carousel: ST125KUKA available"
grep -q "with the placeholder picture" offline.log && fail "offline: a stored picture was not shown"
grep -q "AssetbundleData Initialize" offline.log && fail "offline: an archive download was started"
logged offline "Overlay shown: OfflineBar"
# The wheel stands where the first launch left it (the antenna in front) and the dimmed products differ.
check changed shots/online-welcome.png shots/offline-welcome.png 0.02
check changed shots/offline-welcome.png shots/offline-picture.png 0.2

echo "offline-relaunch: all checks passed"
