#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test (under Xvfb for a display),
# the fuzz targets included.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${PRODUCT_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_and_build -DQUIBEL_BUILD_TESTS=ON -DQUIBEL_BUILD_BENCH=ON

# The fuzz targets need clang's libFuzzer: a second build folder, each target run for a bounded time.
fuzz_build="$QUIBEL_BUILD-fuzz"
cmake -S "$QUIBEL_ROOT" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUIBEL_BUILD_FUZZ=ON
cmake --build "$fuzz_build" --parallel
(cd "$fuzz_build" && ctest --output-on-failure --parallel 3)

cd "$QUIBEL_BUILD"
xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --output-on-failure --timeout 900 --parallel "$(nproc)"
