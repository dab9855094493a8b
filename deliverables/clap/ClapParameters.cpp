/*
 * Translates between JUCE parameters, which work with normalised values, and CLAP parameters,
 * which use plain values and numeric ids. Host events are looked up by id and applied to the
 * parameter. Changes and gestures reported by JUCE's listeners go the other way: queue stores them
 * in a fifo and asks the host for a flush, and sendQueuedChanges turns them into CLAP events.
 * Values applied for the host are kept out of that queue, so they do not come back as new changes.
 */
#include "deliverables/clap/ClapParameters.h"

#include "deliverables/clap/ClapHost.h"
#include "shared/ParameterAccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tb::clap
{
namespace
{

void copyText (const juce::String& text, char* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return;
    text.copyToUTF8 (buffer, capacity); // whole characters only, always terminated
}

// A Float row still counts as stepped when its interval is 1 or more, such as a range that moves
// in whole units.
bool isStepped (const ParamSpec& row, const juce::RangedAudioParameter& parameter)
{
    return row.kind != ParamKind::Float || parameter.getNormalisableRange().interval >= 1.0f;
}

} // namespace

// Initial-exec: a module loaded by dlopen must not allocate its thread's storage on the audio thread.
thread_local bool ClapParameters::echoSuppressed __attribute__ ((tls_model ("initial-exec"))) = false;

clap_id ClapParameters::idFor (const juce::String& parameterId)
{
    // JUCE's VST3 wrapper: the id's hash with the top bit cleared.
    return (clap_id) parameterId.hashCode() & 0x7fffffffu;
}

ClapParameters::ClapParameters (juce::AudioProcessorValueTreeState& state, const ClapHost& hostToTell) : host (hostToTell)
{
    // Rows with no parameter in the state are skipped, so a host index is a position in entries,
    // not in the spec table.
    for (const auto& row : parameterSpecs())
        if (auto* parameter = state.getParameter (row.id))
            entries.push_back ({ idFor (row.id), parameter, &row });

    // Sorting positions rather than the entries keeps the host's index order while allowing binary
    // search by id. For ids 50, 10, 30, byId becomes 1, 2, 0.
    byId.resize (entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        byId[i] = i;
    std::sort (byId.begin(), byId.end(), [this] (size_t a, size_t b) { return entries[a].id < entries[b].id; });

    // Listeners are added last, since a callback may arrive at once and queue reads entries.
    for (auto& entry : entries)
        entry.parameter->addListener (this);
}

ClapParameters::~ClapParameters()
{
    for (auto& entry : entries)
        entry.parameter->removeListener (this);
}

const ClapParameters::Entry* ClapParameters::find (clap_id id) const
{
    const auto found = std::lower_bound (byId.begin(), byId.end(), id,
                                         [this] (size_t index, clap_id wanted) { return entries[index].id < wanted; });
    // lower_bound stops at the first id not below the wanted one, which may be a larger id, so
    // equality is checked too.
    return found != byId.end() && entries[*found].id == id ? &entries[*found] : nullptr;
}

bool ClapParameters::info (uint32_t index, clap_param_info_t& out) const
{
    if (index >= entries.size())
        return false;

    const auto& entry = entries[index];
    const auto& parameter = *entry.parameter;
    const auto& range = parameter.getNormalisableRange();

    std::memset (&out, 0, sizeof (out));
    out.id = entry.id;
    out.flags = CLAP_PARAM_IS_AUTOMATABLE;
    if (isStepped (*entry.row, parameter))
        out.flags |= CLAP_PARAM_IS_STEPPED;
    if (entry.row->kind == ParamKind::Choice)
        out.flags |= CLAP_PARAM_IS_ENUM;
    // The cookie points into entries, so that vector must not reallocate once a host has received
    // it.
    out.cookie = const_cast<Entry*> (&entry);
    copyText (entry.row->name, out.name, sizeof (out.name));
    // Capitalises the first letter alone, so a group "filter" is shown as "Filter"; an empty group
    // stays empty.
    copyText (entry.row->group.substring (0, 1).toUpperCase() + entry.row->group.substring (1), out.module, sizeof (out.module));
    out.min_value = range.start;
    out.max_value = range.end;
    // JUCE holds the default normalised, while CLAP expects it in the same plain units as the
    // minimum and maximum.
    out.default_value = parameter.convertFrom0to1 (parameter.getDefaultValue());
    return true;
}

bool ClapParameters::value (clap_id id, double& plainValue) const
{
    const auto* entry = find (id);
    if (entry == nullptr)
        return false;

    plainValue = dv::legalPlainValue (*entry->parameter);
    return true;
}

bool ClapParameters::valueToText (clap_id id, double plainValue, char* buffer, uint32_t capacity) const
{
    const auto* entry = find (id);
    if (entry == nullptr || buffer == nullptr || capacity == 0 || ! std::isfinite (plainValue))
        return false;

    // The same conversion as in applyHostEvent, so the text describes the value the parameter
    // would be given for this number.
    const auto normalised = dv::normalisedLegalValue (*entry->parameter, (float) plainValue);
    copyText (entry->parameter->getText (normalised, 1024), buffer, capacity);
    return true;
}

bool ClapParameters::textToValue (clap_id id, const char* text, double& plainValue) const
{
    const auto* entry = find (id);
    if (entry == nullptr || text == nullptr)
        return false;

    const auto normalised = entry->parameter->getValueForText (juce::String::fromUTF8 (text));
    // Clamping keeps text that parses beyond the range at its nearest end.
    plainValue = entry->parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
    return true;
}

bool ClapParameters::applyHostEvent (const clap_event_header_t& event)
{
    // The type and size are checked before the header is reinterpreted as a value event, so a
    // shorter event is never read past its end.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
        || event.size < sizeof (clap_event_param_value_t))
        return false;

    const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);
    const auto* entry = find (change.param_id);
    if (entry == nullptr || ! std::isfinite (change.value))
        return false;

    const auto normalised = dv::normalisedLegalValue (*entry->parameter, (float) change.value);
    // setValueNotifyingHost calls this object's own listener synchronously, which would otherwise
    // queue the host's value straight back to it.
    withoutEcho ([&] { entry->parameter->setValueNotifyingHost (normalised); });
    return true;
}

void ClapParameters::queue (int parameterIndex, uint16_t type, float normalisedValue)
{
    // The flag is per thread, so a change made on another thread at the same moment is still
    // queued.
    if (echoSuppressed)
        return;

    // JUCE's parameter index need not equal the position in entries, hence the search.
    const auto entry = std::find_if (entries.begin(), entries.end(),
                                     [parameterIndex] (const Entry& e) { return e.parameter->getParameterIndex() == parameterIndex; });
    if (entry == entries.end())
        return;

    bool wasEmpty = false;
    {
        // The fifo supports one writer and one reader at a time. The lock makes concurrent writers
        // take turns, while sendQueuedChanges reads without taking it.
        const std::lock_guard<std::mutex> lock (producers);
        wasEmpty = fifo.getNumReady() == 0;
        // The slot is published when scope is destroyed, after it has been filled and while the
        // lock is still held.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
            return; // the host stopped collecting; the newest changes are dropped
        changes[scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2]
            = { type, entry->id, (double) entry->parameter->convertFrom0to1 (normalisedValue) };
    }

    // Asks when the queue goes from empty to filled: ten changes with no collection in between
    // cause one request. The call is made outside the lock, so host code does not run while other
    // writers wait.
    if (wasEmpty)
        host.requestFlush();
}

void ClapParameters::parameterValueChanged (int parameterIndex, float newValue)
{
    queue (parameterIndex, CLAP_EVENT_PARAM_VALUE, newValue);
}

void ClapParameters::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // The value is a placeholder; sendQueuedChanges writes no value into gesture events.
    queue (parameterIndex, gestureIsStarting ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END, 0.0f);
}

// Must not run concurrently with itself, since the fifo allows one reader. Without a usable output
// list the queue is still emptied and its changes are discarded.
void ClapParameters::sendQueuedChanges (const clap_output_events_t* out)
{
    const bool canSend = out != nullptr && out->try_push != nullptr;
    const auto scope = fifo.read (fifo.getNumReady());

    const auto send = [&] (int start, int size)
    {
        for (int i = start; canSend && i < start + size; ++i)
        {
            const auto& change = changes[i];
            if (change.type == CLAP_EVENT_PARAM_VALUE)
            {
                clap_event_param_value_t event {};
                event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
                event.param_id = change.id;
                // In CLAP -1 is a wildcard, so the change applies to the parameter as a whole
                // rather than to a single note, port, channel or key.
                event.note_id = -1;
                event.port_index = -1;
                event.channel = -1;
                event.key = -1;
                event.value = change.value;
                out->try_push (out, &event.header);
            }
            else
            {
                clap_event_param_gesture_t event {};
                event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, change.type, 0 };
                event.param_id = change.id;
                out->try_push (out, &event.header);
            }
        }
    };

    // The ready items may wrap around the buffer's end. Three items starting at slot 6 of 8 arrive
    // as slots 6 and 7, then slot 0; sending the blocks in this order keeps a gesture's begin,
    // values and end in sequence.
    send (scope.startIndex1, scope.blockSize1);
    send (scope.startIndex2, scope.blockSize2);
}

} // namespace tb::clap
