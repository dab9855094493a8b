/*
 * Joins the host to the kick engine: each audio block turns transport, MIDI and audition requests
 * into one sorted hit list, which the engine renders and the scope then samples. Presets, patterns
 * and restored states reach the sound as parameter writes, which the next block reads. Sample
 * layers are decoded first and installed under sessionLock, which also guards the preset name and
 * the kept file bytes that a save writes out. The block itself does not take that lock; it shares
 * flags, tempo, step and scope data through atomics. prepareToPlay must run first, as it reserves
 * the hit list.
 */
#include "processor/TambrelProcessor.h"

#include "editor/TambrelEditor.h"
#include "processor/HostInput.h"
#include "processor/JuceBase64.h"
#include "processor/PluginState.h"
#include "processor/SampleDecoder.h"
#include "processor/UserFolders.h"
#include "processor/UserPresetFile.h"
#include "shared/BoundedFileRead.h"
#include "shared/ParameterAccess.h"
#include "shared/SafeFileName.h"

#include <cmath>

namespace tb
{
namespace
{

// False as well when no message manager exists, and asking does not create one. Callers then take
// the deferred path.
bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

} // namespace

TambrelProcessor::TambrelProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Rumble", juce::AudioChannelSet::stereo(), false)),
      parameters (*this, nullptr, "Tambrel", createParameterLayout()),
      bypass (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false)),
      history (*this),
      keyLink ("Quibel Grollan")
{
    keyLink.linkParam = parameters.getParameter ("link");
    keyLink.scaleParam = parameters.getParameter ("scale");
    keyLink.keyParam = parameters.getParameter ("key");
    // Read once the three pointers above are set, so the link starts from the key and scale the
    // parameters hold now.
    keyLink.lastKey = keyLink.currentKeyIndex();
    keyLink.lastScale = keyLink.currentScaleIndex();

    // The processor may be constructed on another thread, where the history reset is only
    // requested rather than run in place.
    if (onMessageThread())
        history.resetHistory();
    else
        history.requestReset();
}

TambrelProcessor::~TambrelProcessor() = default;

const juce::String TambrelProcessor::getName() const
{
    return "Quibel Grollan";
}

void TambrelProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // A rate of 0 or below (or not a number) keeps the last usable one.
    if (newSampleRate > 0.0 && std::isfinite (newSampleRate))
        sampleRate = newSampleRate;

    // Prepares for at least 512 samples: a host announcing 64 gets 512, one announcing 1024 gets
    // 1024.
    engine.prepareEngine (sampleRate, std::max (512, samplesPerBlock));
    // Hits are added only within the list's capacity, so this is the limit per block, sequencer,
    // notes and audition together. Without it a fresh list has no capacity and every hit would be
    // dropped.
    stepHits.reserve (256);
    // Asked after prepareEngine, so the host is told the latency of the engine as just prepared.
    setLatencySamples (engine.engineLatency());
}

void TambrelProcessor::releaseResources() {}

// Resets the engine alone. The internal sequencer position, the scope and a pending audition keep
// their state.
void TambrelProcessor::reset()
{
    engine.resetEngine();
}

void TambrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    // Nothing to render into, or bypassed: the block's MIDI is dropped, a pending audition waits
    // and the sequencer stands still.
    if (n <= 0 || numChannels == 0 || bypass->get())
    {
        // This return comes before auditionRequested is read and before internalPosition moves,
        // which is what keeps both for the next block that renders.
        buffer.clear();
        midi.clear();
        return;
    }

    const auto params = kickParamsReader.read();
    // Emptying the list keeps its capacity, so refilling it allocates nothing on the audio thread.
    stepHits.clear();

    const auto transport = readTransport (getPlayHead());
    const double bpm = transport.bpm;
    currentBpm.exchange (bpm);

    const bool seqOn = seqOnValue->load() > 0.5f;
    const auto pattern = patternReader.read();

    if (transport.playing && seqOn)
    {
        // A playing host takes precedence and switches internal play off, so the pattern does not
        // carry on by itself once the host stops.
        currentStep.exchange (scheduleSteps (pattern, transport.ppq, bpm, sampleRate, n, stepHits, humanizeState));
        internalPlay.exchange (false);
    }
    else if (internalPlay.load())
    {
        // Internal play ignores the sequencer switch and counts its own beats at the transport's
        // tempo. The position moves by blockEndBeats so that blocks join without a gap: 480
        // samples at 120 bpm and 48000 Hz advance it by 0.02 beats.
        currentStep.exchange (scheduleSteps (pattern, internalPosition, bpm, sampleRate, n, stepHits, humanizeState));
        internalPosition = blockEndBeats (internalPosition, bpm, sampleRate, n);
    }
    else
    {
        // Neither source runs: -1 marks no current step, and the zeroed position makes the next
        // internal play start at beat 0.
        currentStep.exchange (-1);
        internalPosition = 0.0;
    }

    // Notes must be read before the buffer is cleared; clearing it keeps the input from passing on
    // as output, as producesMidi promises none.
    appendNoteOnHits (midi, n, stepHits);
    midi.clear();

    // Reading and clearing the flag in one step gives one hit per request; a request set just
    // afterwards is kept for the next block.
    if (auditionRequested.exchange (false))
        addHitWithinCapacity (stepHits, { 0, 0.9f, -1 });

    // The three sources were appended one after another, so their offsets can run backwards. A
    // note at sample 10 added after a step at sample 200 moves ahead of it, while hits on the same
    // sample keep the order sequencer, notes, audition.
    sortHitsByOffset (stepHits);

    // With a single channel both pointers name channel 0, so the engine still gets two valid
    // outputs.
    float* const main[2] = { buffer.getWritePointer (0), buffer.getWritePointer (numChannels > 1 ? 1 : 0) };

    // The rumble pair, when the bus is on and the host's buffer really holds its channels.
    const int rumbleChannel = isRumbleBusActive() ? getChannelIndexInProcessBlockBuffer (false, 1, 0) : -1;
    // With a stereo main pair the rumble starts at channel 2, so the buffer needs 4 channels: 3 <
    // 4 passes, while a buffer of 3 fails and the engine gets no rumble pointers.
    const bool rumbleActive = rumbleChannel > 0 && rumbleChannel + 1 < numChannels;
    float* const rumble[2] = { rumbleActive ? buffer.getWritePointer (rumbleChannel) : nullptr,
                               rumbleActive ? buffer.getWritePointer (rumbleChannel + 1) : nullptr };

    engine.renderBlock (params, bpm, stepHits.data(), (int) stepHits.size(), main, rumbleActive ? rumble : nullptr, n);

    // Channels that nothing was rendered into may hold old data. With four channels and the rumble
    // off, 2 and 3 are silenced here.
    for (int c = 2; c < numChannels; ++c)
        if (! (rumbleActive && (c == rumbleChannel || c == rumbleChannel + 1)))
            buffer.clear (c, 0, n);

    feedScope (buffer.getReadPointer (0), n);
}

// Reduces the signal to one peak per hundredth of a second in a ring of scopeSize bins. The
// unfinished bin's peak and count carry over between calls, so block size does not affect where
// bins end.
void TambrelProcessor::feedScope (const float* samples, int numSamples)
{
    // At 48000 Hz a bin is 480 samples. The limits keep it at one sample or more and the cast
    // within int range.
    const int samplesPerBin = (int) juce::jlimit (1.0, 1.0e6, sampleRate / 100.0);

    for (int i = 0; i < numSamples; ++i)
    {
        scopeBinPeak = std::max (scopeBinPeak, std::abs (samples[i])); // a NaN leaves the peak as it is

        if (++scopeBinCount >= samplesPerBin)
        {
            const int index = scopeWriteIndex.load();
            // The peak is stored before the index moves on, so a reader that sees the new index
            // finds the bin behind it complete.
            scopePeaks[index].exchange (scopeBinPeak);
            scopeWriteIndex.exchange ((index + 1) % scopeSize);
            scopeBinPeak = 0.0f;
            scopeBinCount = 0;
        }
    }
}

double TambrelProcessor::getTailLengthSeconds() const
{
    return 4.0;
}

bool TambrelProcessor::acceptsMidi() const
{
    return true;
}

bool TambrelProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* TambrelProcessor::createEditor()
{
    return new TambrelEditor (*this);
}

bool TambrelProcessor::hasEditor() const
{
    return true;
}

int TambrelProcessor::getNumPrograms()
{
    return (int) factoryPresets().size();
}

int TambrelProcessor::getCurrentProgram()
{
    return currentProgram;
}

void TambrelProcessor::setCurrentProgram (int index)
{
    // An index outside the list is ignored and leaves program, parameters and name as they are.
    const auto& presets = factoryPresets();
    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return;

    currentProgram = index;
    applyValues (presets[(size_t) index].values, true);
    setPresetName (presets[(size_t) index].name);
}

const juce::String TambrelProcessor::getProgramName (int index)
{
    const auto& presets = factoryPresets();
    return juce::isPositiveAndBelow (index, (int) presets.size()) ? presets[(size_t) index].name : juce::String();
}

void TambrelProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorParameter* TambrelProcessor::getBypassParameter() const
{
    return bypass.get();
}

void TambrelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    juce::String name, layerName, layerText;
    {
        // The lock covers only the copies and the one-time encoding; the XML is built after it is
        // released. Whoever replaces sampleFileBytes must also empty sampleFileText, or a save
        // would write the former file's text.
        const std::lock_guard<std::mutex> lock (sessionLock);
        name = presetName;
        if (! sampleFileBytes.isEmpty())
        {
            // Hosts save often; the text of an unchanged sample file is made only once.
            if (sampleFileText.isEmpty())
                sampleFileText = encodeJuceBase64 (sampleFileBytes.getData(), sampleFileBytes.getSize());
            layerName = sampleName;
            layerText = sampleFileText;
        }
    }

    writePluginState (std::move (state), name, bypass->get(), layerName, layerText, destData);
}

void TambrelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool TambrelProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Everything is read before anything is changed, so a block that is refused leaves the current
    // session untouched.
    auto restored = readPluginState (data, sizeInBytes);
    if (! restored)
        return false;

    setPresetName (restored->presetName);

    // The third case, unreadable, has no branch on purpose of its meaning: the layer that is
    // playing stays.
    if (restored->sample == StateSample::bytes)
        restoreSample (restored->sampleBytes, restored->sampleName);
    else if (restored->sample == StateSample::none)
        clearSample();

    parameters.replaceState (restored->parameterTree);
    // Must follow replaceState, because it corrects the values that call leaves in the parameters.
    settleSteppedParameters();

    // Bypass is held outside the parameter tree, so replaceState does not reach it and it is set
    // here, with the host told only of a real change.
    if (bypass->get() != restored->bypassed)
        bypass->setValueNotifyingHost (restored->bypassed ? 1.0f : 0.0f);

    if (onMessageThread())
        history.resetHistory();
    else
        history.requestReset();

    return true;
}

bool TambrelProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // A layout without outputs yields an empty channel set, which is not stereo and so is refused.
    const auto main = layout.outputBuses.isEmpty() ? juce::AudioChannelSet() : layout.outputBuses.getReference (0);
    if (main != juce::AudioChannelSet::stereo())
        return false;

    if (layout.outputBuses.size() > 1)
    {
        const auto& second = layout.outputBuses.getReference (1);
        return second.isDisabled() || second == juce::AudioChannelSet::stereo();
    }

    return true;
}

bool TambrelProcessor::isRumbleBusActive() const
{
    const auto* rumble = getBus (false, 1);
    return rumble != nullptr && rumble->isEnabled() && rumble->getNumberOfChannels() == 2;
}

juce::String TambrelProcessor::getPresetName() const
{
    const std::lock_guard<std::mutex> lock (sessionLock);
    return presetName;
}

void TambrelProcessor::setPresetName (const juce::String& newName)
{
    // sessionLock is not recursive: calling this, or any of the getters that lock, while already
    // holding it would deadlock.
    const std::lock_guard<std::mutex> lock (sessionLock);
    presetName = newName;
}

//==============================================================================
// Parameter writes

void TambrelProcessor::setParameterValue (const juce::String& id, float value)
{
    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr)
        return;

    // Takes a plain value, such as 16 for "seq_len", and turns it into the legal 0 to 1 value that
    // hosts work with.
    const float normalised = dv::normalisedLegalValue (*parameter, value);

    // A parameter already at its target gets no gesture, so applying the same preset twice sends
    // the host nothing the second time.
    if (std::abs (parameter->getValue() - normalised) < 1.0e-6f)
        return;

    dv::setAsGesture (*parameter, normalised);
}

// The parameter state leaves a parameter alone when the restored value rounds to the one it holds,
// so a host's in-between value on a switch or a choice (0.186 for off) would stay: every stepped
// parameter is set to the legal value it stands for, and the host hears of it.
void TambrelProcessor::settleSteppedParameters()
{
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // An interval of 0 marks a continuous parameter, where every value in range is legal and
        // nothing needs settling.
        if (ranged == nullptr || ranged->getNormalisableRange().interval <= 0.0f)
            continue;

        const float legal = dv::normalisedLegalValue (*ranged, dv::legalPlainValue (*ranged));
        if (ranged->getValue() != legal)
            ranged->setValueNotifyingHost (legal);
    }
}

void TambrelProcessor::applyValues (const std::vector<ParamValue>& values, bool resetOthers)
{
    if (resetOthers)
    {
        // Sound parameters that the list omits go to their defaults, so nothing of the former
        // sound remains. Listed ones are skipped here, which spares them a detour through the
        // default; parameters that are not part of the sound stay as they are.
        for (const auto& entry : parameterSpecs())
        {
            if (! isSoundParameter (entry))
                continue;

            const bool listed = std::any_of (values.begin(), values.end(),
                                             [&entry] (const ParamValue& v) { return v.id == entry.id; });
            if (! listed)
                setParameterValue (entry.id, entry.defaultValue);
        }
    }

    for (const auto& v : values)
        setParameterValue (v.id, v.value);
}

void TambrelProcessor::applyPattern (const PatternPreset& preset)
{
    // The pointer stops at the terminating zero: "x..x" turns on steps 1 and 4 and gives "." for
    // steps 5 to 16. A null text turns all sixteen off.
    const char* c = preset.steps;
    for (int n = 1; n <= 16; ++n)
    {
        // A text shorter than 16 characters leaves the remaining steps off.
        const char stepCharacter = (c != nullptr && *c != 0) ? *c++ : '.';
        setParameterValue ("step" + juce::String (n), (float) stepValueForCharacter (stepCharacter));
    }

    setParameterValue ("seq_len", 16.0f);
}

//==============================================================================
// User presets

juce::File TambrelProcessor::userPresetsFolder() const
{
    return documentsSubfolder ("Quibelton/Quibel Grollan/Presets", "Brisel Audio/Tambrel/Presets");
}

juce::File TambrelProcessor::userPresetFile (const juce::String& name) const
{
    const auto stem = dv::safeFileNameStem (name);
    const auto folder = userPresetsFolder();
    // An empty file is the sign for no usable name or folder; saveUserPreset checks for it before
    // touching the disk.
    if (stem.isEmpty() || folder == juce::File())
        return {};

    return folder.getChildFile (stem + userPresetExtension());
}

bool TambrelProcessor::saveUserPreset (const juce::String& name)
{
    const auto file = userPresetFile (name);
    if (file == juce::File())
        return false;

    file.getParentDirectory().createDirectory();

    std::vector<ParamValue> values;
    for (const auto& entry : parameterSpecs())
    {
        auto* parameter = isSoundParameter (entry) ? parameters.getParameter (entry.id) : nullptr;
        if (parameter == nullptr)
            continue;

        // Stores the legal plain value rather than the normalised one, the form applyValues
        // expects when the preset is loaded.
        values.push_back ({ entry.id, dv::legalPlainValue (*parameter) });
    }

    const auto trimmed = name.trim();
    if (! writeUserPresetFile (file, trimmed, values))
        return false;

    // The name changes only after the file is written, so a failed save leaves the former name
    // showing.
    setPresetName (trimmed);
    return true;
}

bool TambrelProcessor::loadUserPreset (const juce::File& file)
{
    const auto preset = readUserPresetFile (file);
    if (! preset)
        return false;

    applyValues (preset->values, true);
    // A preset without a name of its own is shown under its file name.
    setPresetName (preset->name ? *preset->name : file.getFileNameWithoutExtension());
    return true;
}

//==============================================================================
// Sample layer

bool TambrelProcessor::loadSampleFile (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock bytes;
    const auto read = dv::readRegularFile (file, (juce::int64) maxSampleFileBytes, bytes);

    if (read == dv::FileReadResult::tooLarge)
    {
        error = "That file is too big for a kick layer (over 40 MB).";
        return false;
    }
    if (read != dv::FileReadResult::ok)
    {
        error = "Couldn't read " + file.getFileName();
        return false;
    }

    const auto name = file.getFileNameWithoutExtension();
    // Decoding runs before the lock is taken, and on failure the current layer and its bytes stay.
    // The decoder has then set the error text.
    auto layer = decodeSampleLayer (bytes.getData(), bytes.getSize(), name, error);
    if (layer == nullptr)
        return false;

    // The empty notice also removes one left by a session sample that could not be played.
    keepSample (std::move (layer), bytes, name, {});
    return true;
}

bool TambrelProcessor::loadSampleFromMemory (const void* data, size_t numBytes, const juce::String& name, juce::String& error)
{
    auto layer = decodeSampleLayer (data, numBytes, name, error);
    if (layer == nullptr)
        return false;

    const std::lock_guard<std::mutex> lock (sessionLock);
    installSample (std::move (layer));
    return true;
}

void TambrelProcessor::clearSample()
{
    juce::MemoryBlock none;
    // The empty block takes the place of the kept bytes, so the next save carries no sample.
    keepSample (nullptr, none, {}, {});
}

juce::String TambrelProcessor::getSampleName() const
{
    const std::lock_guard<std::mutex> lock (sessionLock);
    return sampleName;
}

juce::String TambrelProcessor::getSampleNotice() const
{
    const std::lock_guard<std::mutex> lock (sessionLock);
    return sampleNotice;
}

void TambrelProcessor::restoreSample (juce::MemoryBlock& bytes, const juce::String& name)
{
    juce::String error;
    auto layer = decodeSampleLayer (bytes.getData(), bytes.getSize(), name, error);

    // A session's sample that can't be decoded here is still the session's: keep it so that the
    // next save writes it again, and say why nothing plays.
    const auto notice = layer == nullptr ? "The sample " + name + " can't be played here; it stays saved with the session."
                                         : juce::String();
    keepSample (std::move (layer), bytes, name, notice);
}

// Swaps bytes with the kept file bytes, so the caller's block frees the previous ones outside the lock.
void TambrelProcessor::keepSample (std::shared_ptr<SampleData> layer, juce::MemoryBlock& bytes,
                                   const juce::String& name, const juce::String& notice)
{
    // Layer, bytes, name, text and notice change under one lock, so a save on another thread
    // cannot pair one file's bytes with another's name.
    const std::lock_guard<std::mutex> lock (sessionLock);
    installSample (std::move (layer));
    sampleFileBytes.swapWith (bytes);
    sampleName = name;
    sampleFileText = {};
    sampleNotice = notice;
}

void TambrelProcessor::installSample (std::shared_ptr<SampleData> layer)
{
    // Must come before setEngineSample, while the engine still returns the outgoing layer. Callers
    // hold sessionLock, which guards the retired list too.
    retireSample();
    engine.setEngineSample (std::move (layer));
}

void TambrelProcessor::retireSample()
{
    // The list's reference keeps a replaced layer alive, so swapping it out does not free its
    // memory at once. Four are held: retiring a fifth lets go of the oldest.
    if (auto current = engine.engineSample())
        retiredSamples.push_back (std::move (current));

    if (retiredSamples.size() > 4)
        retiredSamples.erase (retiredSamples.begin());
}

} // namespace tb

// The entry point that JUCE's plug-in wrappers call for each new instance; the caller owns the
// result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tb::TambrelProcessor();
}
