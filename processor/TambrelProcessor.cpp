#include "processor/TambrelProcessor.h"

#include "editor/TambrelEditor.h"

namespace tb
{
namespace
{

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
      history (*this),
      keyLink ("Quibel Grollan")
{
    keyLink.linkParam = parameters.getParameter ("link");
    keyLink.scaleParam = parameters.getParameter ("scale");
    keyLink.keyParam = parameters.getParameter ("key");
    keyLink.lastKey = keyLink.currentKeyIndex();
    keyLink.lastScale = keyLink.currentScaleIndex();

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
    sampleRate = newSampleRate;
    engine.prepareEngine (newSampleRate, std::max (512, samplesPerBlock));
    stepHits.reserve (256);
    setLatencySamples (engine.engineLatency());
}

void TambrelProcessor::releaseResources() {}

void TambrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    midi.clear();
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

void TambrelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty ("presetName", getPresetName(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TambrelProcessor::setStateInformation (const void*, int) {}

bool TambrelProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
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

    const auto& range = parameter->getNormalisableRange();
    const float normalised = range.convertTo0to1 (range.snapToLegalValue (value));

    if (std::abs (parameter->getValue() - normalised) < 1.0e-6f)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void TambrelProcessor::applyValues (const std::vector<ParamValue>& values, bool resetOthers)
{
    if (resetOthers)
    {
        for (const auto& spec : parameterSpecs())
        {
            if (! isSoundParameter (spec))
                continue;

            const bool listed = std::any_of (values.begin(), values.end(),
                                             [&spec] (const ParamValue& v) { return v.id == spec.id; });
            if (! listed)
                setParameterValue (spec.id, spec.defaultValue);
        }
    }

    for (const auto& v : values)
        setParameterValue (v.id, v.value);
}

void TambrelProcessor::applyPattern (const PatternPreset& preset)
{
    const char* c = preset.steps;
    for (int n = 1; n <= 16; ++n)
    {
        // A text shorter than 16 characters leaves the remaining steps off.
        const char stepCharacter = (c != nullptr && *c != 0) ? *c++ : '.';
        setParameterValue ("step" + juce::String (n), (float) stepValueForCharacter (stepCharacter));
    }

    setParameterValue ("seq_len", 16.0f);
}

} // namespace tb

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tb::TambrelProcessor();
}
