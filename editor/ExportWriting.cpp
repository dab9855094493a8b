/*
 * Creates an export file, lets a callback fill it and keeps it only if both writing and closing
 * succeeded.
 */
#include "editor/ExportWriting.h"

#include "editor/ExportFolder.h"
#include "shared/SafeFileName.h"

namespace tb
{

ExportTarget exportsTarget()
{
    return { exportsFolder(), openExclusively };
}

juce::File writeNewExportFile (const ExportTarget& target, const juce::String& baseName, const juce::String& extension,
                               const std::function<bool (NewFileStream&)>& write)
{
    const auto stem = dv::safeFileNameStem (baseName).replaceCharacter (' ', '-');
    auto created = createNewFile (target.folder, stem, extension, target.open);
    if (created.stream == nullptr)
        return {};

    const bool written = write (*created.stream);
    // Closed even after a failed write; a failed close also counts as failure.
    const bool closed = created.stream->close();
    // The stream is released before the file may be deleted.
    created.stream.reset();

    if (written && closed)
        return created.file;

    created.file.deleteFile();
    return {};
}

} // namespace tb
