#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace dv
{

// Another running instance found in the link file.
struct LinkPeer
{
    juce::String name;
    bool linked = false;
};

// Shares key and scale between running instances of the maker's plug-ins through one small file
// that every instance reads and rewrites twice a second under a lock.
class BriselLink : private juce::Timer
{
public:
    static constexpr int passMs = 500;
    static constexpr juce::int64 memberLifetimeMs = 5000;
    static constexpr juce::int64 maxFileBytes = 256 * 1024;
    static constexpr int lockWaitMs = 100;
    static constexpr size_t maxPeers = 128;
    static constexpr int maxNameLength = 64;

    explicit BriselLink (const juce::String& productName);
    ~BriselLink() override;

    bool isLinked() const;
    int currentKeyIndex() const;
    int currentScaleIndex() const;

    // The link file and the lock file beside it.
    static juce::File linkFile();
    static juce::File lockFile();

    void timerCallback() override;

    juce::String name;
    juce::String id;
    juce::RangedAudioParameter* keyParam = nullptr;
    juce::RangedAudioParameter* scaleParam = nullptr;
    juce::RangedAudioParameter* linkParam = nullptr;
    int lastKey = -1;
    int lastScale = -1;

    // What the last pass found; read by the editor on the message thread.
    std::vector<LinkPeer> peers;
    int linkKey = -1;
    int linkScale = -1;

private:
    struct Adoption
    {
        int key = 0;
        int scale = 0;
    };

    void sync (bool leaving);
    bool updatePublication (juce::XmlElement& root, juce::int64 now, Adoption& adoption);
    std::vector<LinkPeer> updateMembers (juce::XmlElement& root, juce::int64 now, bool leaving) const;

    juce::int64 lastStamp = 0;

    JUCE_DECLARE_NON_COPYABLE (BriselLink)
};

} // namespace dv
