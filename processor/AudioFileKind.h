#pragma once

#include <cstddef>
#include <cstdint>

namespace tb
{

// What an audio file's leading bytes say it is, and so which of JUCE's readers may be given it.
enum class AudioFileKind
{
    wave,  // "RIFF" or "RF64": the WAV reader alone
    aiff,  // "FORM": the AIFF reader alone
    mpeg,  // MPEG audio frames, after an ID3v2 tag or not: any reader, the MP3 reader included
    other  // anything else: any reader but the MP3 reader, which finds "frames" in almost any bytes
};

// MPEG audio is a run of mpegFramesInARun frame headers from the start, or from the end of an
// ID3v2 tag, each where the previous frame's length says the next begins; zero bytes padding the
// tag or the start are skipped. A shorter run counts only when the bytes end exactly behind its
// last frame. A tag with anything but such a run behind it is no MPEG audio.
AudioFileKind audioFileKind (const void* data, size_t numBytes);

// Random bytes start with four headers that meet the rules and agree on version, layer and sample
// rate about once in 10^20 tries; every real MP3 has far more frames than four.
constexpr int mpegFramesInARun = 4;

// The length in bytes of the MPEG-1, -2 or -2.5 layer I, II or III frame whose 4-byte header this
// is (read big-endian), its padding included; 0 when the header breaks a rule of the format: no
// sync, a reserved version, layer, sample rate or emphasis, or a free (0) or bad (15) bitrate index.
int mpegFrameLength (std::uint32_t header);

} // namespace tb
