#!/usr/bin/env bash
# A partner signs in through the login screen against the real demo portal, headless with a tablet's layout,
# in a D-Bus session with a keyring of its own (the launches share it, as one user's session would):
#   1. online: a wrong password is refused ("Invalid username or password"), the right one signs in: the
#      partner's logo replaces the app's, the record is in login.dat, the credentials in the keyring;
#   2. offline: the branding is back at once, from login.dat;
#   3. online: the app signs in again in the background with the kept credentials;
#   4. sign-out: the record, the credentials and the logo go, and stay gone at the next launch.
# After all of it no password, Authorization value or session cookie is in a file of the data folder, the
# keyring's home or the logs.
# Usage: portal-login.sh SHOWCASE DEMOCATALOGUE WORKDIR
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PORTAL_E2E_KEYRING:-}" ]; then
    PORTAL_E2E_KEYRING=1 exec sh "$HERE/../engine/store/CredentialStoreSession.sh" bash "$0" "$@"
fi
SHOWCASE=$1
DEMO=$2
WORK=$3
USER_NAME=harbourline
PASSWORD=Harbour-Demo-4417
PARTNER_BLUE=0B5FA5

# shellcheck source=demo-server.sh
source "$HERE/demo-server.sh"
mkdir -p shots
# The keyring's in-memory collection: the wrapper's keyring has no default one, and makes none without a
# prompt.
for mode in online offline; do
    sed 's/"reachability": \(.*\)$/"reachability": \1,\n  "credentialCollection": "session"/' $mode.json >portal-$mode.json
done

run() { # name settings script
    local status=0
    "$SHOWCASE" --headless --screen 1024x768 --dpi 132 --memory-mb 2048 --settings "portal-$2.json" \
        --data-dir device --script "$3" --screenshot-dir shots >"$1.log" 2>&1 || status=$?
    [ $status -eq 0 ] || { grep -E 'Script failed|error' "$1.log" | head -20; fail "$1: showcase exited with $status"; }
}
logged() { grep -qF -- "$2" "$1.log" || fail "$1: \"$2\" was not logged"; }
absent() { ! grep -qF -- "$2" "$1.log" || fail "$1: \"$2\" was logged"; }
# The partner's logo (its badge is the partner's blue) in the header, the top eighth of the screen.
logo_shown() { python3 "$HERE/portal_check.py" colour "shots/$1" $PARTNER_BLUE 0.02 1 0.125 || fail "$1: no partner logo"; }
logo_gone() { python3 "$HERE/portal_check.py" colour "shots/$1" $PARTNER_BLUE 0 0.001 0.125 || fail "$1: a partner logo"; }
sign_ins() { grep -c "^Login: Harbourline Marine signed in" serve.log || true; }

FIELDS=MainCanvas/LoginScreen/Card
# Typing is instant: the waits keep each text with the field tapped before it.
cat >online.txt <<SCRIPT
wait-log 60s Records:
wait-log 60s Splash done
wait 1s
screenshot signed-out.png
tap-node MainCanvas/WelcomeScreen/Header/SignIn
wait-log 5s Overlay shown: LoginScreen
wait 1s
tap-node $FIELDS/UserName
wait 2
type $USER_NAME
wait 2
tap-node $FIELDS/Password
wait 2
type not-the-password
wait 2
tap-node $FIELDS/SignIn
wait-log 30s Sign in failed
wait 1s
screenshot login-failed.png
tap-node $FIELDS/Cancel
wait-log 5s Overlay hidden: LoginScreen
wait 1s
tap-node MainCanvas/WelcomeScreen/Header/SignIn
wait-log 5s Overlay shown: LoginScreen
wait 1s
tap-node $FIELDS/Password
wait 2
type $PASSWORD
wait 2
tap-node $FIELDS/SignIn
wait-log 60s Reminder: Succes logo
wait-log 10s Overlay hidden: LoginScreen
wait 1s
screenshot signed-in.png
quit
SCRIPT
run online online online.txt
logged online "Responce succes: False. Unauthorized"
logged online "Sign in failed"
absent online "cannot remember the partner sign-in"
[ -f device/login.dat ] || fail "online: no login.dat after the sign-in"
grep -q '"name": "Harbourline Marine"' device/login.dat || fail "online: login.dat holds another record"
logo_gone signed-out.png
logo_shown signed-in.png

# 2. Offline: the stored record brings the branding back at once; nothing is asked of the portal.
cat >start.txt <<'SCRIPT'
wait-log 60s Splash done
wait-log 60s GP:
wait 1s
screenshot start.png
quit
SCRIPT
BEFORE=$(sign_ins)
run offline offline start.txt
logged offline "Reminder: Succes logo"
logged offline "GP: Logged in!"
[ "$(sign_ins)" = "$BEFORE" ] || fail "offline: the portal was asked for a sign-in"
cp shots/start.png shots/offline-start.png
logo_shown offline-start.png

# 3. Online again: signed in again in the background with the credentials the keyring kept.
run relaunch online start.txt
logged relaunch "GP: Logged in!"
[ "$(sign_ins)" -gt "$BEFORE" ] || fail "relaunch: no sign-in reached the portal"
logo_shown start.png

# 4. Sign-out, and the next launch knows nothing of the partner.
cat >signout.txt <<'SCRIPT'
wait-log 60s Splash done
wait-log 60s GP:
wait 1s
tap-node MainCanvas/WelcomeScreen/Header/SignOut
wait 1s
screenshot signed-out-again.png
quit
SCRIPT
run signout online signout.txt
[ ! -f device/login.dat ] || fail "signout: login.dat is still there"
logo_gone signed-out-again.png
run after offline start.txt
logged after "GP: Not logged in"
absent after "Reminder: Succes logo"

# No secret reached a file or the app's logs (generate.log prints the demo passwords, on purpose).
AUTHORIZATION=$(printf '%s:%s' "$USER_NAME" "$PASSWORD" | base64)
for secret in "$PASSWORD" "$AUTHORIZATION" "portal_session" "Authorization"; do
    found=$(grep -rlF -- "$secret" device online.log offline.log relaunch.log signout.log after.log "$HOME" \
        2>/dev/null || true)
    [ -z "$found" ] || fail "\"$secret\" was found in: $found"
done

echo "portal-login: all checks passed"
