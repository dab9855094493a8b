/*
 * Plays the part of a VST3 host inside this process: it opens a plug-in binary with dlopen and
 * passes state to and from its component. The constructor goes through the module entry, the
 * factory and the audio class, leaving early when a step fails, and keeps what it obtained in
 * Module for the destructor to release. setState and getState each wrap a juce::MemoryBlock in a
 * MemoryStream that lasts for one call. Both dereference the component, so isLoaded() must have
 * returned true first.
 */
#include "Vst3Component.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstring>
#include <dlfcn.h>

namespace benchsupport
{
namespace
{

using namespace Steinberg;

// TUID is a 16-byte array and decays to a pointer as a parameter, so == would compare addresses
// instead of ids.
bool sameInterface (const TUID a, const TUID b)
{
    return std::memcmp (a, b, sizeof (TUID)) == 0;
}

// A host's stream over a block of memory: reads from its start; writes, into a stream made for
// them, extend the block.
class MemoryStream final : public IBStream, public ISizeableStream
{
public:
    explicit MemoryStream (const juce::MemoryBlock& source) : block (source) {}
    explicit MemoryStream (juce::MemoryBlock& destination) : block (destination), writable (&destination) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        // Both bases derive from FUnknown, so the cast has to name one; FUnknown goes with
        // IBStream, which gives every query for it the same pointer.
        if (sameInterface (iid, IBStream_iid) || sameInterface (iid, FUnknown_iid))
            *object = static_cast<IBStream*> (this);
        else if (sameInterface (iid, ISizeableStream_iid))
            *object = static_cast<ISizeableStream*> (this);
        else
            return (*object = nullptr, kNoInterface);
        addRef();
        return kResultOk;
    }

    // The stream lives on its caller's stack.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // A read past the end is cut short, not refused: at position 90 of 100 bytes, a request
        // for 20 gives 10, and the next gives 0, still with kResultOk.
        const auto count = (int32) juce::jlimit ((int64) 0, (int64) numBytes, (int64) block.getSize() - position);
        std::memcpy (buffer, block.begin() + position, (size_t) count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (writable == nullptr || numBytes < 0)
            return kInvalidArgument;
        if ((size_t) (position + numBytes) > block.getSize())
            writable->setSize ((size_t) (position + numBytes));
        // The address is taken after setSize, which may have moved the data.
        std::memcpy (writable->begin() + position, buffer, (size_t) numBytes);
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 offset, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) block.getSize();
        // The position stays within the block: with 100 bytes, an offset of -10 from the end gives
        // 90 and +5 gives 100.
        position = juce::jlimit ((int64) 0, (int64) block.getSize(), base + offset);
        if (result != nullptr)
            *result = position;
        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* result) override
    {
        if (result != nullptr)
            *result = position;
        return kResultTrue;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) block.getSize();
        return kResultOk;
    }

    tresult PLUGIN_API setStreamSize (int64 size) override
    {
        if (writable == nullptr || size < 0)
            return kInvalidArgument;
        writable->setSize ((size_t) size);
        position = std::min (position, size);
        return kResultOk;
    }

private:
    // In a writable stream this refers to the same object as writable, so getSize() follows the
    // growth.
    const juce::MemoryBlock& block;
    juce::MemoryBlock* writable = nullptr;
    int64 position = 0;
};

} // namespace

struct Vst3Component::Module
{
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
};

Vst3Component::Vst3Component (const juce::String& binaryPath) : module (std::make_unique<Module>())
{
    // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps the
    // plug-in's symbols out of the lookup for other libraries.
    module->library = dlopen (binaryPath.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (module->library == nullptr)
        return;

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (*)();
    const auto entry = reinterpret_cast<EntryFunction> (dlsym (module->library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (module->library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || ! entry (module->library))
        return;

    module->factory = getFactory();
    if (module->factory == nullptr)
        return;

    for (int32 i = 0; i < module->factory->countClasses() && module->component == nullptr; ++i)
    {
        PClassInfo info;
        if (module->factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, "Audio Module Class") == 0)
            module->factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&module->component));
    }

    // terminate() pairs with a successful initialize(), so a component that failed is only
    // released; the null pointer makes isLoaded() false.
    if (module->component != nullptr && module->component->initialize (nullptr) != kResultOk)
    {
        module->component->release();
        module->component = nullptr;
    }
}

Vst3Component::~Vst3Component()
{
    // The component and factory run code from the library, so they go before ModuleExit.
    if (module->component != nullptr)
    {
        module->component->terminate();
        module->component->release();
    }
    if (module->factory != nullptr)
        module->factory->release();
    if (module->library != nullptr)
        if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (module->library, "ModuleExit")))
            exit();
}

bool Vst3Component::isLoaded() const
{
    return module->component != nullptr;
}

bool Vst3Component::setState (const juce::MemoryBlock& state)
{
    // The const block selects the read-only constructor; getState's non-const block selects the
    // writable one.
    MemoryStream stream (state);
    return module->component->setState (&stream) == kResultOk;
}

juce::MemoryBlock Vst3Component::getState()
{
    juce::MemoryBlock state;
    MemoryStream stream (state);
    module->component->getState (&stream);
    return state;
}

} // namespace benchsupport
