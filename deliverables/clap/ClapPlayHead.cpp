/*
 * Answers JUCE's play-head queries from the last transport the host gave, carried forward to the
 * sample being rendered. setTransport stores a copy with the sample it describes, and getPosition
 * extrapolates from there to the current offset. Both must be set before the processor asks for a
 * position. Tempo, beats, seconds and time signature are filled in only when the transport's flags
 * declare them.
 */
#include "deliverables/clap/ClapPlayHead.h"

namespace tb::clap
{
namespace
{

// CLAP times are fixed-point integers; casting before the division keeps the fraction.
double beats (clap_beattime time) { return (double) time / (double) CLAP_BEATTIME_FACTOR; }
double seconds (clap_sectime time) { return (double) time / (double) CLAP_SECTIME_FACTOR; }

} // namespace

void ClapPlayHead::setTransport (const clap_event_transport_t* transport, int givenAtSample)
{
    givenAt = givenAtSample;
    hasTransport = transport != nullptr;
    if (hasTransport)
        current = *transport;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! hasTransport)
        return {};

    const auto flags = current.flags;
    // Both are counted from the block's start. A transport given at 100 and a slice starting at
    // 356 are 256 samples apart, about 5.3 ms at 48000 Hz.
    const int samples = offset - givenAt;
    const double elapsed = sampleRate > 0.0 ? samples / sampleRate : 0.0;
    PositionInfo info;

    info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);

    const bool hasTempo = (flags & CLAP_TRANSPORT_HAS_TEMPO) != 0;
    // tempo_inc is a change per sample: 120 with 0.001 reads as 120.256 after 256 samples.
    const double tempo = hasTempo ? current.tempo + current.tempo_inc * samples : 0.0;
    if (hasTempo)
        info.setBpm (tempo);

    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        // Beats advance through the block at the block's tempo (the host sends a new transport on a change).
        info.setPpqPosition (beats (current.song_pos_beats) + (hasTempo ? elapsed * current.tempo / 60.0 : 0.0));
        info.setPpqPositionOfLastBarStart (beats (current.bar_start));
        info.setBarCount (current.bar_number);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { beats (current.loop_start_beats), beats (current.loop_end_beats) });
    }

    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const double time = seconds (current.song_pos_seconds) + elapsed;
        info.setTimeInSeconds (time);
        info.setTimeInSamples ((juce::int64) std::llround (time * sampleRate));
    }

    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0 && current.tsig_num > 0 && current.tsig_denom > 0)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { current.tsig_num, current.tsig_denom });

    return info;
}

} // namespace tb::clap
