#!/bin/sh
# The keyring's client and GLib are opened when first needed (engine/store/SecretLibrary.h,
# engine/web/GLibUri.h): the app links none of them, and a headless launch with no signed-in partner maps
# none of them either: neither the first frame nor an offline view of a product (whose screens prepare the
# partner's login, which offline needs no credentials).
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
echo '{"reachability": "unreachable"}' >"$dir/offline.json"
# The dynamic loader names every object it maps, those opened later included.
launch() {
    name=$1
    shift
    LD_DEBUG=files LD_DEBUG_OUTPUT="$dir/$name-loaded" "$showcase" --headless --settings "$dir/offline.json" \
        --data-dir "$dir/data" "$@" >"$dir/$name.log" 2>&1 || { echo "the $name run failed:"; cat "$dir/$name.log"; exit 1; }
    cat "$dir/$name-loaded".* >"$dir/$name-all-loaded"
    grep -q 'file=.*libc\.so' "$dir/$name-all-loaded" || { echo "LD_DEBUG named no library: cannot tell"; exit 1; }
    if grep -E "file=[^ ]*$libraries" "$dir/$name-all-loaded"; then
        echo "the $name launch, with no signed-in partner, loaded the keyring's client or GLib"
        exit 1
    fi
}
launch first --frames 3
launch view --view ANY-PRODUCT --frames 30
grep -q "GP: Not logged in" "$dir/view.log" || { echo "the view did not prepare the login: cannot tell"; cat "$dir/view.log"; exit 1; }
exit 0
