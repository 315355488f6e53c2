#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need. Idempotent: it asks apt only when
# something is missing, and says nothing when everything is already there.
set -euo pipefail

PACKAGES=(
    # toolchain
    cmake ninja-build g++ pkg-config clang clang-format libclang-rt-14-dev
    # window, input, GL loading, headless rendering, maths
    libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libglm-dev
    # networking, parsing, images, text, model archives
    libcurl4-openssl-dev libpugixml-dev nlohmann-json3-dev libpng-dev libjpeg62-turbo-dev
    libfreetype-dev fonts-dejavu-core libtinygltf-dev
    # the product search's Unicode folding
    libicu-dev
    # credentials and web views
    libsecret-1-dev gnome-keyring dbus-daemon libwebkit2gtk-4.1-dev
    # look angles on the WGS84 ellipsoid, the ship's position from gpsd
    libgeographiclib-dev libgps-dev
    # demo and test HTTPS server, command line, formatting
    libcpp-httplib-dev libssl-dev openssl libcli11-dev libfmt-dev
    # the demo server (an event-driven HTTPS server: idle sockets cost no thread) and its .docx writer
    libmicrohttpd-dev libzip-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3
    # the end-to-end runs click into the embedded web pages like a user (XTEST on the virtual X server)
    xdotool
    # the glTF validator of the archive tests (a Node library; this nodejs package brings npm)
    nodejs
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
