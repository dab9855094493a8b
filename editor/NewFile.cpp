/*
 * Creates files under names not yet in use and writes them through POSIX descriptors.
 * createNewFile walks the numbered names and hands each to the opener, until one opens or fails
 * for a reason other than a taken name. The stream that comes back owns its descriptor and keeps
 * one failure flag for writes and seeks, so a caller can write on and learn the outcome from
 * close().
 */
#include "editor/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tb
{
namespace
{

constexpr int maxNameAttempts = 100000;

class DescriptorStream final : public NewFileStream
{
public:
    explicit DescriptorStream (int fd) : descriptor (fd) {}

    ~DescriptorStream() override
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool write (const void* data, size_t numBytes) override
    {
        auto* bytes = static_cast<const char*> (data);
        // A write may take only part of the bytes, so the loop moves on by what was taken. An
        // interrupted call is simply tried again.
        while (numBytes > 0 && ! failed)
        {
            const auto written = ::write (descriptor, bytes, numBytes);
            if (written < 0 && errno == EINTR)
                continue;

            // Zero counts as a failure too, or the loop could spin without progress.
            if (written <= 0)
            {
                failed = true;
                break;
            }

            bytes += written;
            numBytes -= (size_t) written;
            position += written;
        }
        return ! failed;
    }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! failed && ::lseek (descriptor, (off_t) newPosition, SEEK_SET) >= 0)
            position = newPosition;
        else
            failed = true;

        return ! failed;
    }

    juce::int64 getPosition() override { return position; }

    void flush() override {}

    bool close() override
    {
        const bool closed = descriptor >= 0 && ::close (descriptor) == 0;
        // Keeps the destructor from closing the same descriptor again; a second close() returns
        // false.
        descriptor = -1;
        return closed && ! failed;
    }

private:
    int descriptor;
    juce::int64 position = 0;
    bool failed = false;
};

juce::String numberedStem (const juce::String& stem, int number)
{
    if (number < 2)
        return stem;

    // The underscore keeps the second "Kick1" from reading as "Kick12".
    return stem + (juce::CharacterFunctions::isDigit (stem.getLastCharacter()) ? "_" : "") + juce::String (number);
}

} // namespace

std::unique_ptr<NewFileStream> openExclusively (const juce::File& file, bool& nameTaken)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // errno means something only after a failed open, so fd is tested first.
    nameTaken = fd < 0 && errno == EEXIST;
    return fd >= 0 ? std::make_unique<DescriptorStream> (fd) : nullptr;
}

NewFile createNewFile (const juce::File& folder, const juce::String& stem, const juce::String& extension,
                       const NewFileOpener& open)
{
    if (folder == juce::File() || stem.isEmpty())
        return {};

    for (int number = 1; number <= maxNameAttempts; ++number)
    {
        const auto file = folder.getChildFile (numberedStem (stem, number) + extension);
        bool nameTaken = false;
        if (auto stream = open (file, nameTaken))
            return { file, std::move (stream) };

        // Another number helps only against a taken name; a missing folder would fail for every
        // one.
        if (! nameTaken)
            break;
    }

    return {};
}

} // namespace tb
