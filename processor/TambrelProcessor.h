#pragma once

#include "engine/KickEngine.h"
#include "processor/FactoryPresets.h"
#include "processor/KickParamsReader.h"
#include "processor/ParameterTable.h"
#include "processor/PatternPresets.h"
#include "processor/StepSequencer.h"
#include "shared/BriselHistory.h"
#include "shared/BriselLink.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace tb
{

// The instrument's audio processor: what every deliverable's wrapper creates and drives.
class TambrelProcessor : public juce::AudioProcessor
{
public:
    TambrelProcessor();
    ~TambrelProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    // The next block starts from silence; parameters, pattern, sample layer and history stay.
    // Never while a block is processed.
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // The same restore with its outcome: false when the block is no state of this instrument and
    // nothing was applied. A state whose sample alone can't be decoded is applied.
    bool restoreState (const void* data, int sizeInBytes);
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // The host's bypass switch. It is not one of the processor's parameters, so the history,
    // programs and presets never touch it; the state keeps it. While it is on the output is silent.
    juce::AudioProcessorParameter* getBypassParameter() const override;

    bool isRumbleBusActive() const;

    // Value lists and step patterns reach the parameters only through these.
    void applyValues (const std::vector<ParamValue>& values, bool resetOthers);
    void applyPattern (const PatternPreset& preset);

    juce::String getPresetName() const;
    void setPresetName (const juce::String& newName);

    // User presets: files under Documents holding the 47 sound parameters.
    juce::File userPresetsFolder() const;
    // The file saveUserPreset writes for this name, always directly inside the folder; empty when the
    // name leaves nothing to name a file with or there is no Documents folder.
    juce::File userPresetFile (const juce::String& name) const;
    bool saveUserPreset (const juce::String& name);
    bool loadUserPreset (const juce::File& file);

    // The sample layer. On failure error holds the message for the user and nothing changes.
    bool loadSampleFile (const juce::File& file, juce::String& error);
    bool loadSampleFromMemory (const void* data, size_t numBytes, const juce::String& name, juce::String& error);
    void clearSample();
    juce::String getSampleName() const;

    // Set when a restored session's sample file can't be decoded here: its bytes are kept and saved
    // again, but no layer plays. Empty otherwise.
    juce::String getSampleNotice() const;

    juce::AudioProcessorValueTreeState parameters;
    const std::unique_ptr<juce::AudioParameterBool> bypass;
    dv::BriselHistory history;
    dv::BriselLink keyLink;
    KickEngine engine;

    std::atomic<bool> internalPlay { false };
    std::atomic<int> currentStep { -1 };
    std::atomic<double> currentBpm { 128.0 };
    static constexpr int scopeSize = 600;
    std::atomic<float> scopePeaks[scopeSize] {};
    std::atomic<int> scopeWriteIndex { 0 };
    std::atomic<bool> auditionRequested { false };

private:
    void setParameterValue (const juce::String& id, float value);
    void settleSteppedParameters();
    void feedScope (const float* samples, int numSamples);

    // These take sessionLock themselves; retireSample and installSample expect it held.
    void keepSample (std::shared_ptr<SampleData> layer, juce::MemoryBlock& bytes, const juce::String& name,
                     const juce::String& notice);
    void restoreSample (juce::MemoryBlock& bytes, const juce::String& name);
    void retireSample();
    void installSample (std::shared_ptr<SampleData> layer);

    // Guards the preset name and the sample members against a host saving state on its own thread.
    mutable std::mutex sessionLock;
    juce::String presetName { "Init Kick" };
    int currentProgram = 0;
    double sampleRate = 48000.0;
    double internalPosition = 0.0;
    std::vector<StepHit> stepHits;
    juce::uint32 humanizeState = 0x2545F491u;
    float scopeBinPeak = 0.0f;
    int scopeBinCount = 0;
    KickParamsReader kickParamsReader { parameters };
    PatternReader patternReader { parameters };
    const std::atomic<float>* seqOnValue = parameters.getRawParameterValue ("seq_on");
    std::vector<std::shared_ptr<SampleData>> retiredSamples;
    juce::MemoryBlock sampleFileBytes;
    juce::String sampleName;
    juce::String sampleFileText; // text form of sampleFileBytes, made on the first save after a change
    juce::String sampleNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrelProcessor)
};

} // namespace tb
