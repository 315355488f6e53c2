#!/usr/bin/env bash
# Installs what is missing, builds (Release), starts the demo catalogue server, and runs the app against it:
# a window where a display exists, otherwise the headless demo tour (screenshots and a log in out/).
# Arguments go to the app: ./run.sh --headless --frames 120, ./run.sh --view SKU
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# clang: GCC 12 destroys the temporaries of a co_await expression twice, and routines are written with them.
export CC=${CC:-clang} CXX=${CXX:-clang++}

BUILD=build-release
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHOWCASE_TESTS=OFF >"$BUILD/configure.log" 2>&1 \
    || { cat "$BUILD/configure.log"; exit 1; }
ninja -C "$BUILD" showcase democatalogue

DEMO=${SHOWCASE_DEMO_DIR:-$PWD/demo-data}
PORT=${SHOWCASE_DEMO_PORT:-8443}
mkdir -p out
# A catalogue from before the partner portal existed lacks its partners file: it is made again.
if [ ! -f "$DEMO/catalogue/.generated" ] || [ ! -f "$DEMO/catalogue/partners.json" ]; then
    echo "run: generating the demo catalogue in $DEMO/catalogue"
    "$BUILD/tools/democatalogue/democatalogue" generate "$DEMO/catalogue"
    touch "$DEMO/catalogue/.generated"
fi

# The log exists before the server starts, so that reading it never races the background job's redirection.
: >out/democatalogue.log
"$BUILD/tools/democatalogue/democatalogue" serve --root "$DEMO/catalogue" --port "$PORT" \
    --cert-dir "$DEMO/cert" >>out/democatalogue.log 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true; wait $SERVER 2>/dev/null || true' EXIT
for _ in $(seq 1 600); do
    grep -q "Listening on port" out/democatalogue.log && break
    kill -0 $SERVER 2>/dev/null || break
    sleep 0.1
done

CA_FILE=$(sed -n 's/^CA file: \([^ ]*\).*/\1/p' out/democatalogue.log | head -n 1)
if ! kill -0 $SERVER 2>/dev/null || [ -z "$CA_FILE" ]; then
    echo "run: the demo catalogue server did not start:" >&2
    cat out/democatalogue.log >&2
    exit 1
fi

cat >out/settings.json <<JSON
{
  "feedUrl": "https://localhost:$PORT/api/satcom/products/v1?scope=onlyProductsWithModels",
  "portalBaseUrl": "https://localhost:$PORT",
  "pingUrl": "https://localhost:$PORT/ping",
  "caFile": "$CA_FILE",
  "reachability": "reachable"
}
JSON

ARGS=(--settings out/settings.json --data-dir "$DEMO/device")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
    echo "run: no display; running the headless demo tour (out/tour.log, out/screenshots/)"
    # A device of its own, fresh each time: the tour starts from the first launch, and the wheel's stored
    # position cannot change the way it walks.
    rm -rf out/tour-device
    "$BUILD/app/showcase" --settings out/settings.json --data-dir out/tour-device --headless --track \
        --script scripts/demo-tour.txt --screenshot-dir out/screenshots 2>&1 | tee out/tour.log
    exit "${PIPESTATUS[0]}"
fi
exec_status=0
"$BUILD/app/showcase" "${ARGS[@]}" "$@" || exec_status=$?
exit $exec_status
