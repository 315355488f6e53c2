#!/usr/bin/env bash
# The app against crashes and hostile catalogues, with the real demo catalogue server:
#   1. kills     the app is killed (SIGKILL) at points of a sync, of an archive download and of a clean sync's
#                cache clear; after each, a relaunch finds every record file whole (the old one or the new
#                one), the archive cache's index and files agreeing, and no temporary file left
#   2. hostile   a feed with SKUs and names that would leave their folders, control characters in names and a
#                negative archive version: nothing is written outside the data folder, no log line is forged,
#                the negative version never becomes a cache entry
#   3. malformed a server answer that is no feed leaves the stored feed and the records as they were
# SHOWCASE_LONG_RUNS=1 kills at many more points.
# Usage: reliability.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
SHOWCASE=$1
DEMO=$2
WORK=$3

# shellcheck source=demo-server.sh
source "$(dirname "$0")/demo-server.sh"
command -v python3 >/dev/null || fail "python3 is needed for the file checks"

SKU=$(sed -n 's/.*<Sku>\(.*\)<\/Sku>.*/\1/p' catalogue/feed.xml | head -1)
[ -n "$SKU" ] || fail "the demo feed has no products"

run() { # name settings data-dir [more arguments]: a whole run that must end well
    local name=$1 settings=$2 dir=$3 status=0
    shift 3
    "$SHOWCASE" --headless --memory-mb 2048 --data-dir "$dir" --settings "$settings" "$@" >"$name.log" 2>&1 ||
        status=$?
    [ $status -eq 0 ] || { tail -40 "$name.log"; fail "$name: showcase exited with $status"; }
}

# Every record whole, the cache's index and files agreeing, no temporary file anywhere.
check_device() { # what data-dir
    python3 - "$2" "$1" <<'PY' || fail "$1: the device's files are not consistent"
import json, os, re, sys
device, what = sys.argv[1], sys.argv[2]
bad = []
for root, _, files in os.walk(device):
    for f in files:
        if re.search(r"\.tmp-[0-9]+-[0-9a-f]+$", f):
            bad.append("temporary file left: " + os.path.join(root, f))
records = os.path.join(device, "modeldata")
for f in sorted(os.listdir(records)) if os.path.isdir(records) else []:
    try:
        r = json.load(open(os.path.join(records, f)))
        if r.get("format") != "showcase.modelinfo" or "sku" not in r:
            bad.append("not a record: " + f)
    except Exception as e:
        bad.append("record %s unreadable: %s" % (f, e))
cache = os.path.join(device, "ArchiveCache")
if os.path.isdir(cache):
    files = set()
    for name in os.listdir(cache):
        folder = os.path.join(cache, name)
        if os.path.isdir(folder):
            files |= {(name, int(v[:-4])) for v in os.listdir(folder) if re.fullmatch(r"-?[0-9]+\.glb", v)}
    index_file = os.path.join(cache, "index.json")
    index = {(e["name"], e["version"]) for e in json.load(open(index_file))} if os.path.exists(index_file) else set()
    if files != index:
        bad.append("cache index %s and files %s differ" % (sorted(index), sorted(files)))
for b in bad:
    print("%s: %s" % (what, b), file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# 1. Kills. A device that has synced once is launched again and killed when its log shows that the work of
# the kind asked for has begun (so the point does not depend on the machine's speed), after a short extra
# pause that varies from kill to kill:
#   sync        the feed arrived and is being stored and turned into records
#   download    the archive download began (the cached versions were removed before the launch)
#   clean sync  the launch found the version stamp changed: it deletes the records and empties the cache
run first online.json device --view "$SKU" --frames 900
check_device first device
KINDS=("sync" "download" "clean sync")
PAUSES=(0 0.01 0.05)
if [ "${SHOWCASE_LONG_RUNS:-0}" = 1 ]; then
    PAUSES=(0 0.002 0.005 0.01 0.02 0.03 0.05 0.08 0.12 0.2)
fi
i=0
for pause in "${PAUSES[@]}"; do
    for kind in "${KINDS[@]}"; do
        i=$((i + 1))
        case $kind in
        sync) pattern="Saving XML file" ;;
        download)
            rm -rf device/ArchiveCache/*/
            pattern="Data event: AssetbundleData Initialize True"
            ;;
        "clean sync")
            sed -i 's/"firstlogin": *[0-9]*/"firstlogin": 0/' device/prefs.json
            pattern="Connection: True"
            ;;
        esac
        : >"kill-$i.log"
        "$SHOWCASE" --headless --memory-mb 2048 --data-dir device --settings online.json --view "$SKU" \
            --frames 900 >"kill-$i.log" 2>&1 &
        victim=$!
        while kill -0 $victim 2>/dev/null && ! grep -q "$pattern" "kill-$i.log"; do
            sleep 0.002
        done
        sleep "$pause"
        kill -9 $victim 2>/dev/null || true
        wait $victim 2>/dev/null || true
        # The relaunch offline must end well and leave the files consistent. It runs past the splash (two
        # seconds of its simulated clock), after which the launch removes what the killed run left.
        run "after-kill-$i" offline.json device --frames 300
        check_device "after a kill ${pause}s into the $kind" device
    done
done
# Online again, the device recovers completely: a sync brings back the records a killed clean sync had
# deleted (--view checks its SKU against the stored records before anything runs), and the archive loads.
run resynced online.json device --frames 600
run recovered online.json device --view "$SKU" --frames 900
grep -q "Archive loaded: " recovered.log || { tail -20 recovered.log; fail "after the kills: no archive loaded"; }
check_device recovered device

# A second server with a feed of its own; prints its port. Its catalogue is a copy whose feed the caller
# changed.
serve_copy() { # folder
    : >"$1.serve.log"
    "$DEMO" serve --root "$1" --port 0 --cert-dir cert >>"$1.serve.log" 2>&1 &
    echo $! >"$1.pid"
    for _ in $(seq 1 300); do
        local port
        port=$(sed -n 's/^Listening on port \([0-9]*\)$/\1/p' "$1.serve.log")
        [ -n "$port" ] && { echo "$port"; return; }
        sleep 0.1
    done
    fail "the server of $1 did not start"
}
settings_for() { # file port
    sed "s/localhost:$PORT/localhost:$2/g" online.json >"$1"
}

# 2. Hostile names.
cp -r catalogue hostile
python3 - hostile/feed.xml <<'PY'
import sys
path = sys.argv[1]
feed = open(path, encoding="utf-8").read()
extra = """
    <Product><Sku>../../escaped</Sku><Name>Up and out</Name><Models/></Product>
    <Product><Sku>NAMEUP</Sku><Name>../../escaped</Name><Models/></Product>
    <Product><Sku>FORGE</Sku><Name>Forged&#10;[error] forged line &#27;[31m</Name><Models/></Product>
    <Product><Sku>NEG</Sku><Name>Negative</Name><Models><Model><Platform>Windows</Platform><Urls>
      <Url>https://localhost:8443/archives/Negative_1-4_v-2.glb</Url></Urls></Model></Models></Product>
  </Products>"""
feed = feed.replace("</Products>", extra, 1)
open(path, "w", encoding="utf-8").write(feed)
PY
HOSTILE_PORT=$(serve_copy hostile)
settings_for hostile.json "$HOSTILE_PORT"
run hostile hostile.json hostile-device --frames 900
kill "$(cat hostile.pid)" 2>/dev/null || true
[ ! -e escaped.dat ] && [ ! -e hostile-device/../escaped.dat ] && [ ! -e "$WORK/../escaped.dat" ] ||
    fail "hostile: a record was written outside its folder"
grep -q 'Product skipped: its name "Forged\\n\[error\] forged line \\x1b\[31m"' hostile.log ||
    fail "hostile: the name with control characters was not refused with its escaped text"
[ -f "hostile-device/modeldata/$SKU.dat" ] || fail "hostile: the ordinary products were lost"
grep -q '^\[error\] forged line' hostile.log && fail "hostile: a feed name forged a log line"
grep -q $'\x1b' hostile.log && fail "hostile: a control character reached the log"
grep -q '"version": 0' hostile-device/modeldata/NEG.dat || fail "hostile: the negative version was taken"
find hostile-device -name '-*.glb' | grep -q . && fail "hostile: a negative version became a cache entry"
check_device hostile hostile-device

# 3. A malformed answer keeps what was stored.
cp -r catalogue malformed
printf '<html><body>Service unavailable</body></html>' >malformed/feed.xml
MALFORMED_PORT=$(serve_copy malformed)
settings_for malformed.json "$MALFORMED_PORT"
STORED=$(sha256sum <device/xmldata.xml)
RECORDS=$(cat device/modeldata/*.dat | sha256sum)
run malformed malformed.json device --frames 600
kill "$(cat malformed.pid)" 2>/dev/null || true
[ "$(sha256sum <device/xmldata.xml)" = "$STORED" ] || fail "malformed: the stored feed changed"
[ "$(cat device/modeldata/*.dat | sha256sum)" = "$RECORDS" ] || fail "malformed: the records changed"
grep -q 'Data event: XML Response False' malformed.log || fail "malformed: no feed error was reported"
check_device malformed device

echo "reliability: kills, hostile names and a malformed feed all left consistent files"
