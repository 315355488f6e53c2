#!/bin/sh
# The keyring's client and GLib are opened when first needed (engine/store/SecretLibrary.h,
# engine/web/GLibUri.h): the app links none of them, and a headless launch with no signed-in partner maps
# none of them either.
#   LaunchLoadsNoKeyring.sh SHOWCASE DIR
set -u
showcase=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
libraries='lib(secret-1|gio-2\.0|gobject-2\.0|glib-2\.0)\.so'
linked=$(readelf -d "$showcase" | grep NEEDED | grep -E "$libraries")
if [ -n "$linked" ]; then
    echo "$showcase links the keyring's libraries itself:"
    echo "$linked"
    exit 1
fi
# The dynamic loader names every object it maps, those opened later included.
LD_DEBUG=files LD_DEBUG_OUTPUT="$dir/loaded" "$showcase" --headless --frames 3 --data-dir "$dir/data" \
    >"$dir/run.log" 2>&1 || { echo "the headless run failed:"; cat "$dir/run.log"; exit 1; }
cat "$dir"/loaded.* >"$dir/all-loaded"
grep -q 'file=.*libc\.so' "$dir/all-loaded" || { echo "LD_DEBUG named no library: cannot tell"; exit 1; }
if grep -E "file=[^ ]*$libraries" "$dir/all-loaded"; then
    echo "a launch with no signed-in partner loaded the keyring's client or GLib"
    exit 1
fi
exit 0
