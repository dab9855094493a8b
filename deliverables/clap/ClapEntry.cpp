// The module's one export: the CLAP entry with its plug-in factory and descriptor.
#include "deliverables/clap/ClapPlugin.h"

#include <cstring>

namespace tb::clap
{
namespace
{

// Hosts read this list up to the null pointer, so it must stay the last element.
const char* const features[] = { "instrument", "drum-machine", "stereo", nullptr };

const clap_plugin_descriptor_t descriptor {
    { CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION },
    "com.briselaudio.tambrel",
    "Quibel Grollan",
    "Quibelton",
    "",
    "",
    "",
    "1.0.0",
    "Quibel Grollan",
    features
};

// The count and the index check have to agree: one descriptor, at index 0, and null for other
// indices.
const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &descriptor : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t*
    {
        if (host == nullptr || host->clap_version.major < 1 || pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0)
            return nullptr;
        // No pointer is kept here; under the CLAP contract the instance lives until the host calls
        // destroy on the returned struct.
        return (new ClapPlugin (descriptor, host))->plugin();
    }
};

} // namespace
} // namespace tb::clap

// Loading and unloading need no module-wide work, so init just reports success and deinit is
// empty.
extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry_t clap_entry {
    { CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION },
    [] (const char*) { return true; },
    [] {},
    [] (const char* factoryId) -> const void*
    {
        return factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &tb::clap::factory : nullptr;
    }
};
