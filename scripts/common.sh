# Shared by run.sh and test.sh: package installation and the CMake build.
set -euo pipefail

QUIBEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUIBEL_BUILD="${QUIBEL_BUILD:-$QUIBEL_ROOT/build}"

export CCACHE_SLOPPINESS=time_macros

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

# What building and running the instrument needs on Debian 12 (xdg-open shows export and preset folders).
PRODUCT_PACKAGES=(
    g++ cmake ninja-build pkg-config ccache
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    fonts-dejavu-core
    xdg-utils
)

# What the tests and benchmarks need on top.
TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils openbox xdotool
    clang libclang-rt-14-dev
)

configure_and_build() {
    cmake -S "$QUIBEL_ROOT" -B "$QUIBEL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$QUIBEL_BUILD" --parallel
}
