#pragma once

#include <cstddef>
#include <optional>

namespace tb
{

// How many leading bytes of an audio file JUCE's WAV and AIFF readers may be given. Those readers
// trust the sizes in a file's chunks: a chunk that claims more bytes than follow it, or fewer than
// its own fields, makes them allocate gigabytes, read the rest of the file once per chunk, or (a
// WAV's "LIST"/"adtl" chunk) loop for ever at the file's end. Every chunk they visit, and every
// entry of a marker list, is checked against the bytes that really follow it. At the first that
// fails, the file is cut where that chunk starts when the sound ("data", "SSND") came before it,
// and refused (nothing) when it did not. A sound chunk that runs past the end of the file is read
// as far as it goes, as before. Bytes of other formats are given whole.
std::optional<size_t> readableAudioLength (const void* data, size_t numBytes);

} // namespace tb
