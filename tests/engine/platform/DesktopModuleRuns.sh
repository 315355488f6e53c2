#!/bin/sh
# The desktop module as the app meets it (engine/platform/DesktopModule.h).
#   DesktopModuleRuns.sh apart SHOWCASE DIR   the app links no SDL, and a headless run loads neither SDL nor
#                                             the module
#   DesktopModuleRuns.sh broken SHOWCASE DIR  a windowed run whose module is broken says so and fails
set -u
mode=$1
showcase=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
case $mode in
apart)
    sh "$(dirname "$0")/../../support/LaunchMapsNone.sh" "$showcase" "$dir" 'libSDL2|showcase_desktop' || exit 1
    ;;
broken)
    # The program beside a module that is not one: the first place looked at, and the one taken.
    ln "$showcase" "$dir/showcase" 2>/dev/null || cp "$showcase" "$dir/showcase"
    echo "not a shared object" >"$dir/libshowcase_desktop.so"
    # A display is named so that the run asks for a window; the module fails before one is opened.
    DISPLAY=:0 "$dir/showcase" --frames 3 --data-dir "$dir/data" >"$dir/run.log" 2>&1
    status=$?
    if [ "$status" -eq 0 ]; then
        echo "the run succeeded without its desktop module:"
        cat "$dir/run.log"
        exit 1
    fi
    if ! grep -q "The desktop window library could not be loaded: .*libshowcase_desktop.so" "$dir/run.log"; then
        echo "the run failed ($status) without saying why:"
        cat "$dir/run.log"
        exit 1
    fi
    ;;
*)
    echo "usage: $0 apart|broken SHOWCASE DIR"
    exit 2
    ;;
esac
exit 0
