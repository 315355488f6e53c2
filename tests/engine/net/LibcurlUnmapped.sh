#!/bin/sh
# libcurl waits for the first request (engine/net/CurlLibrary): the app does not link it, and a headless
# launch that sends none does not map it.
#   LibcurlUnmapped.sh SHOWCASE DIR
set -u
showcase=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
needed=$(readelf -d "$showcase" | grep NEEDED)
[ -n "$needed" ] || { echo "readelf listed nothing that $showcase needs: cannot tell"; exit 1; }
if echo "$needed" | grep -i libcurl; then
    echo "$showcase links libcurl itself"
    exit 1
fi
# No feed, no portal: a fresh device with nothing to fetch. The loader names every object it maps, those
# opened with dlopen included.
LD_DEBUG=files LD_DEBUG_OUTPUT="$dir/maps" "$showcase" --headless --frames 3 --data-dir "$dir/data" \
    >"$dir/run.log" 2>&1 || { echo "the headless run failed:"; cat "$dir/run.log"; exit 1; }
cat "$dir"/maps.* >"$dir/mapped"
grep -q 'file=.*libc\.so' "$dir/mapped" || { echo "LD_DEBUG named no library: cannot tell"; exit 1; }
if grep 'file=[^ ]*libcurl' "$dir/mapped"; then
    echo "a headless launch that sends no request mapped libcurl"
    exit 1
fi
exit 0
