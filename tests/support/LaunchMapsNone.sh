#!/bin/sh
# A library the app opens only when it needs it: the program does not link it, and a headless launch of a
# fresh device (no feed, no portal, no window) does not map it.
#   LaunchMapsNone.sh SHOWCASE DIR REGEX   REGEX (extended, any case) matches the library's file names
set -u
showcase=$1
dir=$2
regex=$3
rm -rf "$dir"
mkdir -p "$dir"
needed=$(readelf -d "$showcase" | grep NEEDED)
[ -n "$needed" ] || { echo "readelf listed nothing that $showcase needs: cannot tell"; exit 1; }
if echo "$needed" | grep -Ei "$regex"; then
    echo "$showcase links it itself"
    exit 1
fi
# The dynamic loader names every object it maps, those opened later included.
LD_DEBUG=files LD_DEBUG_OUTPUT="$dir/loaded" "$showcase" --headless --frames 3 --data-dir "$dir/data" \
    >"$dir/run.log" 2>&1 || { echo "the headless run failed:"; cat "$dir/run.log"; exit 1; }
cat "$dir"/loaded.* >"$dir/all-loaded"
grep -q 'file=.*libc\.so' "$dir/all-loaded" || { echo "LD_DEBUG named no library: cannot tell"; exit 1; }
if grep -Ei "file=[^ ]*($regex)" "$dir/all-loaded"; then
    echo "a headless launch mapped it"
    exit 1
fi
exit 0
