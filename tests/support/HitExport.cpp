// Writes the DRAG KICK export of a fresh instrument (default settings, no sample layer) to the
// given .wav path, the way the tile does, for the host-side test that compares it with the
// instrument playing in a host.
#include "editor/OfflineRender.h"
#include "editor/SoundSnapshot.h"
#include "editor/WavExport.h"

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File target (juce::String::fromUTF8 (argv[1]));
    target.deleteFile();
    target.getParentDirectory().createDirectory();

    tb::TambrelProcessor processor;
    const auto hit = tb::renderHit (tb::currentKickParams (processor), processor.engine.engineSample(), 48000.0);
    const auto written = tb::writeWavFile (hit, 48000.0, target.getFileNameWithoutExtension(),
                                           { target.getParentDirectory() });
    return written == target ? 0 : 1;
}
