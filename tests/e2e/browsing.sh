#!/usr/bin/env bash
# Browsing the catalogue against the real demo catalogue server, headless on a phone (1080 x 2340 at
# 420 dpi), driven by tap-node and type: the product list opened from the welcome screen, a query typed,
# the one match picked from the drop-down, the product view showing it; the phone turned on its side in the
# product view; then a second product viewed, and the downloaded models deleted from the side menu: the
# archive cache is empty, the records say 0 bytes, pictures, records and the stored feed stay.
# Usage: browsing.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"
mkdir -p shots
command -v python3 >/dev/null || fail "python3 is needed for the pixel checks"

run() { # name script [args...]
    local name=$1 script=$2
    shift 2
    local status=0
    "$SHOWCASE" --headless --screen 1080x2340 --dpi 420 --memory-mb 2048 --settings online.json \
        --data-dir device --script "$script" --screenshot-dir shots "$@" >"$name.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { grep -E 'Script failed|error' "$name.log" | head -20; fail "$name: showcase exited with $status"; }
}
logged() { grep -qF -- "$2" "$1.log" || fail "$1: \"$2\" was not logged"; }
field() { # record-file name: a number or a quoted string
    sed -n "s/^ *\"$2\": *\"\{0,1\}\([^\",]*\)\"\{0,1\},\{0,1\}$/\1/p" "$1"
}
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$1"; }

# The start of every run: the launch's sync and the splash.
started() {
    printf '%s\n' "wait-log 60s Records:" "wait-log 60s Splash done" "wait 1s"
}
# The product list opened from the welcome screen, a query typed, the one match picked from the drop-down,
# its archive loaded. Then: extra steps in the product view, and back home.
pick() { # query name [steps...]
    local query=$1 name=$2
    shift 2
    printf '%s\n' "tap-node MainCanvas/WelcomeScreen/AllProducts" "wait-log 5s Overlay shown: ProductModal" \
        "wait 1s" "tap-node MainCanvas/ProductModal/Card/Search" "type $query" "wait 10" \
        "screenshot phone-search-${name// /-}.png" \
        "tap-node \"MainCanvas/ProductModal/Card/Dropdown/Panel/Results/List/$name\"" \
        "wait-log 5s Screen: WelcomeScreen -> ProductView" "wait-log 60s Archive loaded: $name" "wait 2s" "$@" \
        "tap-node MainCanvas/ProductView/Chrome/Header/Back" "wait-log 5s Screen: ProductView -> WelcomeScreen" \
        "wait 1s"
}

# 1. Search, pick, view; turn the phone in the product view.
{
    started
    pick "seatrack  125 KU ka" "SeaTrack 125 Ku-Ka" "screenshot phone-product-view-picked.png" \
        "rotate landscape-left" "wait 1s" "screenshot phone-product-view-turned.png" "rotate portrait" "wait 1s"
    echo quit
} >search.txt
run search search.txt
logged search "Overlay hidden: ProductModal"
read -r W H < <(png_size shots/phone-product-view-picked.png)
read -r TW TH < <(png_size shots/phone-product-view-turned.png)
[ "$W" -lt "$H" ] || fail "search: the phone upright shows ${W}x${H}"
[ "$TW" = "$H" ] && [ "$TH" = "$W" ] || fail "rotate: the turned phone shows ${TW}x${TH}, not ${H}x${W}"
python3 "$HERE/screen_check.py" changed shots/phone-search-SeaTrack-125-Ku-Ka.png shots/phone-product-view-picked.png 0.2 ||
    fail "the product view did not replace the product list"

# 2. A second product; both are now in the archive cache.
{
    started
    pick fleetlink "FleetLink L200"
    echo quit
} >second.txt
run second second.txt
CACHED=$(find device/ArchiveCache -name '*.glb' | wc -l)
[ "$CACHED" -eq 2 ] || fail "second: $CACHED archives in the cache after viewing two products"

# 3. The deletion from the side menu.
{
    started
    cat <<'SCRIPT'
tap-node MainCanvas/WelcomeScreen/Header/Menu
wait-log 5s Overlay shown: SideMenu
wait 1s
screenshot phone-side-menu-storage.png
tap-node MainCanvas/SideMenu/Panel/Entries/List/DeleteDownloads
wait 1s
screenshot phone-delete-dialog.png
tap-node MainCanvas/DeleteContent/Card/Delete
wait-log 10s Overlay hidden: SideMenu
wait 1s
screenshot phone-deleted-home.png
quit
SCRIPT
} >delete.txt
run delete delete.txt
for name in "SeaTrack 125 Ku-Ka" "FleetLink L200"; do
    [ -f "device/assets/$name.glb" ] || fail "delete: the downloaded file of $name left assets"
done
LEFT=$(find device/ArchiveCache -name '*.glb' | wc -l)
[ "$LEFT" -eq 0 ] || fail "delete: $LEFT archives are still in the cache"
RECORDS=0
for record in device/modeldata/*.dat; do
    RECORDS=$((RECORDS + 1))
    [ "$(field "$record" size)" = "0" ] || fail "delete: $record still says $(field "$record" size) bytes"
done
[ "$RECORDS" -gt 0 ] || fail "delete: the records are gone"
[ -n "$(find device/pictures512x512 -name '*.png' | head -1)" ] || fail "delete: the pictures are gone"
[ -n "$(find device -maxdepth 1 -name '*.xml' | head -1)" ] || fail "delete: the stored feed is gone"

echo "browsing: all checks passed"
