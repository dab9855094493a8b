#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test (under Xvfb for a display).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${PRODUCT_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_and_build -DQUIBEL_BUILD_TESTS=ON -DQUIBEL_BUILD_BENCH=ON

cd "$QUIBEL_BUILD"
xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --output-on-failure --timeout 900 --parallel "$(nproc)"
