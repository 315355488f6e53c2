#!/usr/bin/env bash
# The product view as a user meets it, against the real demo catalogue server, headless at a tablet's
# (2048 x 1536, 264 dpi) and a phone's (1080 x 2340, 420 dpi) size, driven by tap-node:
#   1. the Ku/Ka antenna opened from the welcome screen: the control panel opened by its tab, tracking
#      switched on, its second band chosen (the band and satellite panels follow), the dome switched, the
#      background darkened; the desktop's shortcut list (F1);
#   2. the below-deck unit: component isolation switched on and a component chosen from its entry;
#   3. a single-band antenna's satellite view, switched on after tracking.
# Usage: product-view.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"
mkdir -p shots
command -v python3 >/dev/null || fail "python3 is needed for the pixel checks"
check() { python3 "$HERE/screen_check.py" "$@" || fail "pixel check: $*"; }
logged() { grep -qF -- "$2" "$1.log" || fail "$1: \"$2\" was not logged"; }

PANEL=MainCanvas/ProductView/ActiveView/ControlPanel/Card/Scroll/Content
TAB=MainCanvas/ProductView/ActiveView/PanelTab
CLOSE=MainCanvas/ProductView/ActiveView/ControlPanel/Card/Header/Close

# A sync-only launch stores the catalogue once; every run starts from a copy of it.
"$SHOWCASE" --headless --frames 600 --memory-mb 2048 --settings online.json --data-dir synced \
    >sync.log 2>&1 || { tail -40 sync.log; fail "sync launch"; }

run() { # name size dpi script [args...]
    local name=$1 size=$2 dpi=$3 script=$4
    shift 4
    rm -rf "data-$name"
    cp -a synced "data-$name"
    local status=0
    "$SHOWCASE" --headless --screen "$size" --dpi "$dpi" --memory-mb 2048 --settings online.json \
        --data-dir "data-$name" --script "$script" --screenshot-dir shots "$@" >"$name.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { grep -E 'Script failed|error' "$name.log" | head -20; fail "$name: showcase exited with $status"; }
}

for form in tablet phone; do
    # The phone's panel covers the model: it is closed again before the model's pictures.
    if [ $form = tablet ]; then size=2048x1536; dpi=264; close="log panel stays"; else
        size=1080x2340; dpi=420; close="tap-node $CLOSE"; fi

    # 1. The Ku/Ka antenna from the welcome screen (the wheel turned as the demo tour turns it).
    cat >kuka.txt <<SCRIPT
wait-log 60s Splash done
wait 1.5s
drag-node Carousel/Wheel/Picker/Element0 300 0 20
wait 1.5s
tap-node MainCanvas/WelcomeScreen/Hero/Previous
wait 1.5s
tap-node Carousel/Wheel/Picker/Element2
wait-log 60s Screen: WelcomeScreen -> ProductView
wait-log 120s Data event: ModelData Initialize
mouse-drag 640 400 641 400 2
wait 3s
screenshot $form-kuka-view.png
tap-node $TAB
wait 1s
screenshot $form-kuka-panel.png
tap-node $PANEL/Tracking/Satellite/Switch
wait 4s
screenshot $form-kuka-tracking.png
tap-node $PANEL/Tracking/Bands/Slider/Name1
wait 4s
screenshot $form-kuka-band.png
tap-node $PANEL/View/Background/Switch
wait 1s
screenshot $form-kuka-dark.png
key f1
wait 0.5s
screenshot $form-help.png
key f1
quit
SCRIPT
    run "$form-kuka" $size $dpi kuka.txt
    logged "$form-kuka" "Carousel: selected ST125KUKA"
    check changed "shots/$form-kuka-view.png" "shots/$form-kuka-panel.png" 0.02
    # The band card changes (behind the phone's panel, only its edge shows).
    check changed "shots/$form-kuka-tracking.png" "shots/$form-kuka-band.png" 0.002
    check changed "shots/$form-kuka-band.png" "shots/$form-kuka-dark.png" 0.1
    check changed "shots/$form-kuka-dark.png" "shots/$form-help.png" 0.02

    # 2. The below-deck unit: isolation on, then one component chosen from its entry.
    cat >bdu.txt <<SCRIPT
wait-log 120s Data event: ModelData Initialize
mouse-drag 640 400 641 400 2
wait 3s
screenshot $form-bdu-view.png
tap-node $TAB
wait 1s
tap-node $PANEL/Model/Components/Switch
wait 2s
screenshot $form-bdu-components.png
tap-node $PANEL/Model/Components/Entries/Entry1
$close
wait 3s
screenshot $form-bdu-isolated.png
quit
SCRIPT
    run "$form-bdu" $size $dpi bdu.txt --view BDU2
    check changed "shots/$form-bdu-view.png" "shots/$form-bdu-components.png" 0.02
    check changed "shots/$form-bdu-components.png" "shots/$form-bdu-isolated.png" 0.05

    # 3. A single-band antenna's satellite view after tracking.
    cat >satview.txt <<SCRIPT
wait-log 120s Data event: ModelData Initialize
mouse-drag 640 400 641 400 2
wait 2s
tap-node $TAB
wait 1s
tap-node $PANEL/Tracking/Satellite/Switch
wait-log 60s Radio signal on
wait 2s
screenshot $form-st100-tracking.png
tap-node $PANEL/Tracking/SatelliteView/Switch
$close
wait 2s
screenshot $form-st100-satellite.png
quit
SCRIPT
    run "$form-satview" $size $dpi satview.txt --view ST100KU
    check changed "shots/$form-st100-tracking.png" "shots/$form-st100-satellite.png" 0.1
done

echo "product-view: all checks passed"
