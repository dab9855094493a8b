/*
 * Saves a list of parameter values as a small XML file, reads one back, and lists such files in a
 * folder. The writer stores the values it is given, while the reader filters them against the
 * parameter table. Both directions share the root tag, so changing it would make existing files
 * unreadable.
 */
#include "processor/UserPresetFile.h"

#include "shared/SafeXml.h"

namespace tb
{
namespace
{

const char* const rootTag = "TambrelPreset";

// A preset of 47 values is a few kilobytes; anything far larger is not one.
constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;

} // namespace

juce::String userPresetExtension()
{
    return ".tbpreset";
}

bool writeUserPresetFile (const juce::File& file, const juce::String& name, const std::vector<ParamValue>& values)
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("name", name);

    for (const auto& v : values)
    {
        auto* p = root.createNewChildElement ("P");
        p->setAttribute ("id", v.id);
        p->setAttribute ("v", (double) v.value);
    }

    return root.writeTo (file);
}

std::optional<UserPreset> readUserPresetFile (const juce::File& file)
{
    const auto root = dv::readXmlFileSafely (file, rootTag, maxPresetFileBytes);
    if (root == nullptr)
        return {};

    UserPreset preset;
    if (root->hasAttribute ("name"))
        preset.name = root->getStringAttribute ("name");

    for (const auto* p : root->getChildWithTagNameIterator ("P"))
    {
        // An unknown id skips that entry instead of failing the file, so the remaining values
        // still load.
        const auto* entry = findParamSpec (p->getStringAttribute ("id"));
        if (entry == nullptr || ! isSoundParameter (*entry))
            continue;

        // A double such as 1e300 becomes infinite as a float, so finiteness is tested after the
        // cast.
        const auto value = (float) p->getDoubleAttribute ("v");
        if (std::isfinite (value))
            preset.values.push_back ({ entry->id, value });
    }

    return preset;
}

juce::Array<juce::File> userPresetFiles (const juce::File& folder)
{
    if (folder == juce::File())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + userPresetExtension());
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

} // namespace tb
