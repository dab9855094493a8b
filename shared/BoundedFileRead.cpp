/*
 * Reads a regular file into memory under a size limit. The type and size checks use the same open
 * descriptor as the reads, so they describe the very file being read. A reported size over the
 * limit ends the call before any read, and the caller's block changes only when the result is ok.
 */
#include "shared/BoundedFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv
{

FileReadResult readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return FileReadResult::unreadable;

    // O_NONBLOCK: opening a FIFO without a writer must not wait.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileReadResult::unreadable;

    struct stat info {};
    FileReadResult result = FileReadResult::unreadable;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
    {
        if ((juce::int64) info.st_size > maxBytes)
        {
            result = FileReadResult::tooLarge;
        }
        else
        {
            juce::MemoryBlock data ((size_t) info.st_size);
            juce::int64 total = 0;
            bool failed = false;

            // The file may grow while it is read: stop one byte past the limit.
            for (;;)
            {
                // A full buffer is grown before reading, since a zero-length read would return 0
                // and look like end of file. With maxBytes 100000 and 90000 bytes read, it grows
                // to 100001.
                if (total == (juce::int64) data.getSize())
                    data.setSize ((size_t) std::min (maxBytes + 1, total + 65536));
                if (total > maxBytes)
                    break;

                const auto got = ::read (fd, static_cast<char*> (data.getData()) + total, (size_t) ((juce::int64) data.getSize() - total));
                // A signal interrupted the read before any data arrived, so it is tried again.
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                {
                    failed = true;
                    break;
                }
                if (got == 0)
                    break;
                total += got;
            }

            if (failed)
                result = FileReadResult::unreadable;
            else if (total > maxBytes)
                result = FileReadResult::tooLarge;
            else
            {
                // Drops the spare room left by the last growth.
                data.setSize ((size_t) total);
                contents.swapWith (data);
                result = FileReadResult::ok;
            }
        }
    }

    ::close (fd);
    return result;
}

} // namespace dv
