#!/usr/bin/env bash
# The walk a user takes through the screens, against the real demo catalogue server, headless with a
# tablet's layout: the demo tour itself (splash, welcome, the wheel turned by a drag and a step button, the tracking
# antenna tapped open, tracking, home again), driven by tap-node and drag-node. Then the side menu, the
# product list's modal and the keys of the desktop: Escape closes what is open, Ctrl+Q quits with the
# wheel's position written to the settings.
# Usage: screens-walk.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)
TOUR="$HERE/../../scripts/demo-tour.txt"

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"
mkdir -p shots
command -v python3 >/dev/null || fail "python3 is needed for the pixel checks"

run() { # name data-dir script [args...]
    local name=$1 data=$2 script=$3
    shift 3
    local status=0
    "$SHOWCASE" --headless --screen 1024x768 --dpi 132 --memory-mb 2048 --settings online.json --data-dir "$data" \
        --script "$script" --screenshot-dir shots "$@" >"$name.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { grep -E 'Script failed|error' "$name.log" | head -20; fail "$name: showcase exited with $status"; }
}
logged() { grep -qF -- "$2" "$1.log" || fail "$1: \"$2\" was not logged"; }
check() { python3 "$HERE/screen_check.py" "$@" || fail "pixel check: $*"; }

# 1. The demo tour, as ./run.sh runs it without a display.
run tour device "$TOUR" --track
for line in "Screen: none -> WelcomeScreen" "Carousel: selected ST125KUKA" "Screen: WelcomeScreen -> ProductView" \
    "Tracking on" "Screen: ProductView -> WelcomeScreen"; do
    logged tour "$line"
done
# Each step changed what the user sees: the wheel turned, the product opened, the home screen came back.
check changed shots/tour-02-welcome.png shots/tour-03-turned.png 0.02
check changed shots/tour-03-turned.png shots/tour-04-antenna.png 0.2
check changed shots/tour-07-heavy-sea.png shots/tour-08-home.png 0.2
# Home again, the wheel stands where it was left.
check same shots/tour-03-turned.png shots/tour-08-home.png 0.01

# 2. The overlays, Escape and Ctrl+Q on the same device: the wheel remembers where the tour left it.
cat >overlays.txt <<'SCRIPT'
wait-log 60s Records:
wait-log 60s Splash done
wait 1s
tap-node MainCanvas/WelcomeScreen/Header/Menu
wait-log 5s Overlay shown: SideMenu
wait 1s
screenshot side-menu.png
key escape
wait-log 5s Overlay hidden: SideMenu
wait 1s
tap-node MainCanvas/WelcomeScreen/AllProducts
wait-log 5s Overlay shown: ProductModal
wait 1s
screenshot modal.png
key escape
wait-log 5s Overlay hidden: ProductModal
wait 1s
tap-node MainCanvas/WelcomeScreen/Hero/Next
wait 1s
key-down lctrl
key q
SCRIPT
run overlays device overlays.txt
logged overlays "Quit (Ctrl+Q)"
STORED=$(sed -n 's/.*"carousel01": *\(-\{0,1\}[0-9]*\).*/\1/p' device/prefs.json)
[ "$STORED" = "1" ] || fail "overlays: the wheel's position in the settings is '$STORED', not 1 (tour at 2, one step right)"
check changed shots/side-menu.png shots/modal.png 0.1

# 3. The very first frame already shows the splash laid out, as the next one does.
printf 'screenshot frame-1.png\nscreenshot frame-2.png\nquit\n' >first-frames.txt
run first-frames device first-frames.txt
check same shots/frame-1.png shots/frame-2.png 0.02

echo "screens-walk: all checks passed"
