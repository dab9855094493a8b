/*
 * Pairs the panel's tile texts with functions that run later. Each function reads the processor's
 * settings when it is called, renders or converts them, and passes the result to a writer whose
 * file it returns.
 */
#include "editor/ExportTiles.h"

#include "editor/ExportFileName.h"
#include "editor/MidiExport.h"
#include "editor/OfflineRender.h"
#include "editor/SoundSnapshot.h"
#include "editor/WavExport.h"
#include "processor/HostInput.h"

namespace tb
{
namespace
{

constexpr double exportRate = 48000.0;

juce::File hitFile (TambrelProcessor& processor)
{
    const auto name = exportFileName (processor, "Hit");
    // Render and file must use the same rate, or the hit would play back at another pitch and
    // length.
    const auto hit = renderHit (currentKickParams (processor), processor.engine.engineSample(), exportRate);
    return writeWavFile (hit, exportRate, name);
}

juce::File loopFile (TambrelProcessor& processor, const char* kindWord, LoopKind kind)
{
    // Rendered at the host's tempo as it is; named after the tempo the render really uses.
    const double tempo = processor.currentBpm.load();
    // A tempo of 127.6, if clampTempo leaves it alone, is written as "128bpm".
    const auto name = exportFileName (processor, kindWord) + " " + juce::String (juce::roundToInt (clampTempo (tempo))) + "bpm";
    const auto loop = renderLoop (currentKickParams (processor), readPattern (processor.parameters),
                                  processor.engine.engineSample(), exportRate, tempo, kind);
    return writeWavFile (loop, exportRate, name);
}

} // namespace

std::vector<ExportTile> exportTiles (TambrelProcessor& processor)
{
    // The functions keep this pointer, so the processor must outlive every tile made from it.
    auto* p = &processor;
    return {
        { "DRAG KICK", "One hit, WAV", [p] { return hitFile (*p); } },
        { "DRAG LOOP", "4 bars, kick + rumble", [p] { return loopFile (*p, "Loop", LoopKind::kickAndRumble); } },
        { "DRAG KICK LOOP", "4 bars, kick only", [p] { return loopFile (*p, "Kick Loop", LoopKind::kickOnly); } },
        { "DRAG RUMBLE", "4 bars, rumble only", [p] { return loopFile (*p, "Rumble", LoopKind::rumbleOnly); } },
        { "DRAG MIDI", "The pattern, 4 bars", [p] { return writeMidiFile (readPattern (p->parameters), "Quibel Kick Pattern"); } },
    };
}

} // namespace tb
