#!/usr/bin/env bash
# `showcase --view SKU` against the real demo catalogue server, headless:
#   1. online, fresh device: the catalogue syncs, the tracking antenna's archive downloads and is framed in
#      the orbit view; a drag orbits the camera. The model must cover a plausible share of the frame and
#      the drag must change the picture.
#   2. offline, with the catalogue on the device but not that archive: the product's picture is shown.
# Usage: viewer-view.sh SHOWCASE DEMOCATALOGUE WORKDIR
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

run() { # name settings data-dir script
    local status=0
    "$SHOWCASE" --headless --screen 1000x700 --memory-mb 2048 --settings "$2" --data-dir "$3" --view $SKU \
        --script "$4" --screenshot-dir shots >"$1.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { tail -40 "$1.log"; fail "$1: showcase exited with $status"; }
}
check() { python3 "$HERE/viewer_frame_check.py" "$@" || fail "pixel check: $*"; }

# 1. Online: the archive is downloaded and framed; the background is taken before it arrives.
cat >orbit.txt <<SCRIPT
wait-log 60s Viewing $SKU
screenshot empty.png
wait-log 120s Data event: ModelData Initialize
wait 1.5s
screenshot model.png
mouse-drag 500 400 800 300 20
wait 0.6s
screenshot dragged.png
expect-log Data event: AssetbundleData Initialize True
quit
SCRIPT
run orbit online.json device-online orbit.txt
check share shots/empty.png shots/model.png 0.05 0.8
check changed shots/model.png shots/dragged.png 0.02

# 2. Offline, archive not on the device: a sync-only launch first, then the view shows the picture.
"$SHOWCASE" --headless --frames 600 --memory-mb 2048 --settings online.json --data-dir device-offline \
    >sync.log 2>&1 || { tail -40 sync.log; fail "sync launch"; }
cat >picture.txt <<SCRIPT
wait-log 60s Viewing $SKU
wait-log 60s Data event: ImageData Response True
wait 0.5s
screenshot picture.png
quit
SCRIPT
run picture offline.json device-offline picture.txt
if grep -q "AssetbundleData Initialize" picture.log; then fail "offline: an archive download was started"; fi
check share shots/empty.png shots/picture.png 0.05 0.9

echo "viewer-view: all checks passed"
