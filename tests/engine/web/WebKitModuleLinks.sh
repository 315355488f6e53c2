#!/bin/sh
# How programs and the WebKitGTK module are linked (engine/web/WebKitGtkModule.h); "binds" serves every
# module (engine/core/SharedModule.h).
#   WebKitModuleLinks.sh binds MODULE PROGRAM...  every engine symbol the module leaves undefined is
#                                                 exported by each program, which binds it when opened
#   WebKitModuleLinks.sh apart PROGRAM...         the programs link none of WebKitGTK, GTK and their stack
set -u
mode=$1
shift
status=0
case $mode in
binds)
    module=$1
    shift
    needed=$(nm -D --undefined-only "$module" | awk '{print $2}' | grep '6engine' | sort -u)
    [ -n "$needed" ] || { echo "$module leaves no engine symbol undefined: not the module expected"; exit 1; }
    exported=$(mktemp)
    trap 'rm -f "$exported"' EXIT
    for program in "$@"; do
        nm -D --defined-only "$program" | awk '{print $3}' | sort -u >"$exported"
        missing=$(printf '%s\n' "$needed" | comm -23 - "$exported")
        if [ -n "$missing" ]; then
            echo "$program does not export what $(basename "$module") binds to (reference them from its loader: engine/web/WebKitGtkModule.cpp, engine/platform/DesktopModule.cpp):"
            printf '%s\n' "$missing" | c++filt
            status=1
        fi
    done
    ;;
apart)
    for program in "$@"; do
        linked=$(readelf -d "$program" | grep NEEDED | grep -Ei 'webkit|gtk|gdk|soup|javascriptcore')
        if [ -n "$linked" ]; then
            echo "$program links the web view's libraries itself:"
            echo "$linked"
            status=1
        fi
    done
    ;;
*)
    echo "usage: $0 binds MODULE PROGRAM... | apart PROGRAM..."
    exit 2
    ;;
esac
exit $status
