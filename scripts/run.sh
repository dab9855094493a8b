#!/usr/bin/env bash
# Installs what the instrument needs, builds it, installs the VST3 into ~/.vst3 and the CLAP plug-in
# into ~/.clap, and starts the app.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${PRODUCT_PACKAGES[@]}"
configure_and_build -DQUIBEL_BUILD_TESTS=OFF -DQUIBEL_BUILD_BENCH=OFF

artefacts="$QUIBEL_BUILD/deliverables/QuibelGrollan_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quibel Grollan.vst3"
cp -r "$artefacts/VST3/Quibel Grollan.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quibel Grollan.vst3"

mkdir -p "$HOME/.clap"
cp "$artefacts/CLAP/Quibel Grollan.clap" "$HOME/.clap/"
echo "Installed $HOME/.clap/Quibel Grollan.clap"

exec "$artefacts/Standalone/Quibel Grollan"
