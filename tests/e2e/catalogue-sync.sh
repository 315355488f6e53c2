#!/usr/bin/env bash
# The four catalogue paths of a launch, against the real demo catalogue server:
#   1. first launch online    clean sync from the server
#   2. second launch online   sync on top of the local data
#   3. later launch offline   the stored feed is read; the version stamp is not written
#   4. first launch offline   refused with a message; no file is written
# Usage: catalogue-sync.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
FRAMES=1200

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"

expect_eq() { # what actual expected
    if [ "$2" != "$3" ]; then
        printf 'FAIL: %s\n--- got:\n%s\n--- expected:\n%s\n' "$1" "$2" "$3" >&2
        exit 1
    fi
}

launch() { # name settings data-dir
    local status=0
    "$SHOWCASE" --headless --frames $FRAMES --memory-mb 2048 --data-dir "$3" --settings "$2" >"$1.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { tail -40 "$1.log"; fail "$1: showcase exited with $status"; }
}

# The catalogue's data events (other subsystems' events are not this run's subject), in order.
data_events() { sed -n 's/^\[info\] \(Data event: \(Server\|XML\|Data\) .*\)$/\1/p' "$1.log"; }
records() { sed -n 's/^\[info\] Records: //p' "$1.log" | tail -1; }
count() { find "$1" -maxdepth 1 -type f -name "$2" 2>/dev/null | wc -l; }
stamp() { sed -n 's/.*"firstlogin": *\([0-9]*\).*/\1/p' "$1/prefs.json" 2>/dev/null; }

PRODUCTS=$(grep -c '<Product>' catalogue/feed.xml)
[ "$PRODUCTS" -gt 0 ] || fail "the demo feed has no products"
# The list the app must end with: the feed's names, "/" turned into "-", in the user's collation order
# (the demo names differ by more than case, so a case-insensitive byte order is the same).
EXPECTED_RECORDS=$(sed -n 's/.*<Name>\(.*\)<\/Name>.*/\1/p' catalogue/feed.xml | tr '/' '-' | LC_ALL=C sort -f |
    awk 'BEGIN { ORS = "" } { if (NR > 1) print " | "; print }')
SYNCED=$'Data event: Server Response True "OK"\nData event: Data Response True ""'

# 1. First launch online: clean sync.
mkdir -p device/modeldata device/pictures512x512
echo '{"format":"showcase.modelinfo"}' >device/modeldata/LEFTOVER.dat
cp "$(find catalogue/pictures -maxdepth 1 -name '*.png' | head -1)" device/pictures512x512/Leftover.png
launch first-online online.json device
expect_eq "first launch online: data events" "$(data_events first-online)" "$SYNCED"
expect_eq "first launch online: records sorted by name" "$(records first-online)" "$EXPECTED_RECORDS"
[ -f device/xmldata.xml ] || fail "first launch online: no stored feed"
expect_eq "first launch online: record files" "$(count device/modeldata '*.dat')" "$PRODUCTS"
[ ! -f device/modeldata/LEFTOVER.dat ] || fail "first launch online: the old record survived the clean sync"
[ ! -f device/pictures512x512/Leftover.png ] || fail "first launch online: the old picture survived the clean sync"
expect_eq "first launch online: pictures" "$(count device/pictures512x512 '*.png')" "$PRODUCTS"
expect_eq "first launch online: version stamp" "$(stamp device)" "3"
grep -q 'no longer exist on server' first-online.log && fail "first launch online: records were not wiped first"

# 2. Second launch online: sync on top of the local data, nothing wiped.
cp device/pictures512x512/"$(ls device/pictures512x512 | head -1)" device/pictures512x512/Marker.png
launch second-online online.json device
# Every picture is on the device now, so the record load ends inside the feed's processing, before the
# request's own event.
expect_eq "second launch online: data events" "$(data_events second-online)" \
    $'Data event: Data Response True ""\nData event: Server Response True "OK"'
grep -q 'no longer exist on server' second-online.log && fail "second launch online: a record was dropped"
expect_eq "second launch online: records sorted by name" "$(records second-online)" "$EXPECTED_RECORDS"
[ -f device/pictures512x512/Marker.png ] || fail "second launch online: local pictures were wiped"
expect_eq "second launch online: record files" "$(count device/modeldata '*.dat')" "$PRODUCTS"

# 3. Later launch offline: the stored feed is read, nothing is written.
FEED_SUM=$(sha256sum device/xmldata.xml)
launch offline offline.json device
expect_eq "offline: data events" "$(data_events offline)" 'Data event: Data Response True ""'
grep -q 'Catalogue processed, from the server: False' offline.log || fail "offline: the stored feed was not read"
grep -q 'Get XML in SERVER REQUEST' offline.log && fail "offline: the feed was requested"
expect_eq "offline: records sorted by name" "$(records offline)" "$EXPECTED_RECORDS"
expect_eq "offline: stored feed unchanged" "$(sha256sum device/xmldata.xml)" "$FEED_SUM"
# Other settings (the carousel position) may change; the version stamp keeps its value.
expect_eq "offline: version stamp" "$(stamp device)" "3"

# 4. First launch offline: refused, no file written.
launch first-offline offline.json fresh
expect_eq "first launch offline: data events" "$(data_events first-offline)" \
    'Data event: Server Response False "An internet connection is needed on first login. Please connect and try again."'
# The catalogue's files: the stored feed, the records, the pictures and the downloaded archives.
expect_eq "first launch offline: catalogue files written" \
    "$(find fresh/xmldata.xml fresh/modeldata fresh/pictures fresh/pictures512x512 fresh/assets -type f 2>/dev/null)" ""
[ -z "$(stamp fresh)" ] || fail "first launch offline: the version stamp was written"

echo "catalogue sync: all four launch paths passed"
