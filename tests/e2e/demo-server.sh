# Sourced by the end-to-end runs: a fresh work folder, the demo catalogue generated and served over HTTPS on
# a free port, and settings files that point the app at it. Expects SHOWCASE, DEMO and WORK to be set.
# After it: PORT, CA and SERVER are set, and online.json / offline.json exist in the work folder.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK"

"$DEMO" generate catalogue --picture-size 512 --supersample 1 >generate.log 2>&1 || { cat generate.log; fail "generate"; }
# The log exists before the server starts: the loop below reads it while the background job may not yet
# have opened it.
: >serve.log
"$DEMO" serve --root catalogue --port 0 --cert-dir cert >>serve.log 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true; wait $SERVER 2>/dev/null || true' EXIT
PORT=""
for _ in $(seq 1 300); do
    PORT=$(sed -n 's/^Listening on port \([0-9]*\)$/\1/p' serve.log)
    [ -n "$PORT" ] && break
    kill -0 $SERVER 2>/dev/null || { cat serve.log; fail "the demo server stopped"; }
    sleep 0.1
done
[ -n "$PORT" ] || { cat serve.log; fail "the demo server did not start"; }
CA=$(sed -n 's/^CA file: \([^ ]*\).*$/\1/p' serve.log)
case "$CA" in /*) ;; *) CA="$WORK/$CA" ;; esac

settings() { # file reachability
    cat >"$1" <<JSON
{
  "feedUrl": "https://localhost:$PORT/api/satcom/products/v1?scope=onlyProductsWithModels",
  "portalBaseUrl": "https://localhost:$PORT",
  "pingUrl": "https://localhost:$PORT/ping",
  "caFile": "$CA",
  "reachability": "$2"
}
JSON
}
settings online.json reachable
settings offline.json unreachable
