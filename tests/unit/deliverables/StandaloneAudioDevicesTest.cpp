// The standalone application's audio settings list the device types of JUCE's AudioDeviceManager.
#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

namespace
{

TEST (StandaloneAudioDevices, JackIsOfferedBesideAlsa)
{
    juce::AudioDeviceManager devices;
    juce::StringArray types;
    for (const auto* type : devices.getAvailableDeviceTypes())
        types.add (type->getTypeName());

    EXPECT_TRUE (types.contains ("ALSA")) << types.joinIntoString (", ");
    EXPECT_TRUE (types.contains ("JACK")) << types.joinIntoString (", ");
}

} // namespace
