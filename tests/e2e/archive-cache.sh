#!/usr/bin/env bash
# A product's model archive against the real demo catalogue server, then offline:
#   1. online    sync, pictures stored, the archive downloaded to "assets", copied into the versioned cache,
#                loaded, and its byte count stored as the record's size
#   2. offline   the server is stopped; the same archive loads from the cache without a download
# Usage: archive-cache.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
FRAMES=1500

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"

launch() { # name settings sku
    local status=0
    "$SHOWCASE" --headless --frames $FRAMES --memory-mb 2048 --data-dir device --settings "$2" --view "$3" \
        >"$1.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { tail -40 "$1.log"; fail "$1: showcase exited with $status"; }
}
field() { # record-file name: a number or a quoted string
    sed -n "s/^ *\"$2\": *\"\{0,1\}\([^\",]*\)\"\{0,1\},\{0,1\}$/\1/p" "$1"
}

SKU=$(sed -n 's/.*<Sku>\(.*\)<\/Sku>.*/\1/p' catalogue/feed.xml | head -1)
[ -n "$SKU" ] || fail "the demo feed has no products"
PRODUCTS=$(grep -c '<Product>' catalogue/feed.xml)

# 1. Online.
launch online online.json "$SKU"
RECORD=device/modeldata/$SKU.dat
[ -f "$RECORD" ] || fail "online: no record for $SKU"
NAME=$(field "$RECORD" assetName)
VERSION=$(field "$RECORD" version)
SIZE=$(field "$RECORD" size)
grep -q 'Data event: AssetbundleData Initialize True' online.log || fail "online: no download was announced"
grep -q "Archive loaded: $NAME version $VERSION, $SIZE bytes" online.log || {
    grep -i 'archive\|assetbundle' online.log | tail -20
    fail "online: the archive of $NAME was not loaded with the record's size ($SIZE)"
}
[ "$SIZE" -gt 0 ] || fail "online: the record's size is $SIZE"
[ -f "device/assets/$NAME.glb" ] || fail "online: the download is not in assets"
CACHED="device/ArchiveCache/$NAME/$VERSION.glb"
[ -f "$CACHED" ] || fail "online: version $VERSION of $NAME is not in the cache"
[ "$(stat -c %s "$CACHED")" -eq "$SIZE" ] || fail "online: the cached file is not $SIZE bytes"
PICTURES=$(find device/pictures512x512 -maxdepth 1 -name '*.png' | wc -l)
[ "$PICTURES" -eq "$PRODUCTS" ] || fail "online: $PICTURES pictures stored for $PRODUCTS products"

# 2. Offline, the server gone.
kill $SERVER
wait $SERVER 2>/dev/null || true
rm -f "device/assets/$NAME.glb" # the cache, not the download, must serve it
launch offline offline.json "$SKU"
grep -q 'AT: Existing path: ' offline.log || fail "offline: the cached version was not used"
grep -q 'Data event: AssetbundleData Initialize' offline.log && fail "offline: a download was announced"
grep -q 'Data event: AssetbundleData Response False' offline.log && {
    grep 'AssetbundleData' offline.log
    fail "offline: the load failed"
}
grep -q "Archive loaded: $NAME version $VERSION, $SIZE bytes" offline.log || fail "offline: the archive was not loaded"

echo "archive cache: downloaded, cached, and loaded again offline"
