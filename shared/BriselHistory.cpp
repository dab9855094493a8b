/*
 * Keeps undo and redo stacks of whole parameter snapshots and two compare slots, measured against
 * committed, the last settled state. Listener callbacks only mark that something changed; the
 * timer later turns message-thread edits into an undo step or absorbs other changes into the
 * baseline. Undo, redo and slot switches first commit a finished pending edit, then write stored
 * values back. The stacks and slots have no lock, so they must be used from the message thread.
 */
#include "shared/BriselHistory.h"

#include "shared/ParameterAccess.h"

namespace dv
{
namespace
{

// NaN counts as unequal to everything, so a snapshot holding one always differs.
bool differs (const BriselHistory::Snapshot& a, const BriselHistory::Snapshot& b)
{
    if (a.size() != b.size())
        return true;

    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i] == b[i]))
            return true;

    return false;
}

} // namespace

BriselHistory::BriselHistory (juce::AudioProcessor& ownerToTrack)
    : owner (ownerToTrack), slots ((size_t) slotCount)
{
    // Without a MessageManager the id stays null, and callbacks count as off-thread until the
    // first timer tick sets it.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        messageThread = messageManager->getCurrentMessageThread();

    for (auto* parameter : owner.getParameters())
    {
        params.push_back (parameter);
        parameter->addListener (this);
    }

    committed = snapshot();
    startTimer (tickMs);
}

BriselHistory::~BriselHistory()
{
    stopTimer();

    for (auto* parameter : params)
        parameter->removeListener (this);
}

BriselHistory::Snapshot BriselHistory::snapshot() const
{
    Snapshot state;
    state.reserve (params.size());

    for (const auto* parameter : params)
        state.push_back (parameter->getValue());

    return state;
}

void BriselHistory::pushBounded (Stack& stack, const Snapshot& state)
{
    // The newest state sits at the back, so a 101st step drops the oldest.
    stack.push_back (state);

    while (stack.size() > maxSteps)
        stack.pop_front();
}

void BriselHistory::commitIfChanged()
{
    pending = false;
    auto now = snapshot();

    // An edit that ends where it began leaves no step and keeps the redo stack.
    if (! differs (now, committed))
        return;

    // The step is the state before the edit, so it must be pushed before committed is overwritten.
    pushBounded (undoStack, committed);
    redoStack.clear();
    committed = std::move (now);
    notifyChange();
}

void BriselHistory::resetHistory()
{
    undoStack.clear();
    redoStack.clear();

    for (auto& slot : slots)
        slot.clear();

    pending = false;
    // A gesture left open (an editor closed mid-drag) would otherwise block every later commit.
    openGestures = 0;
    committed = snapshot();
    notifyChange();
}

void BriselHistory::requestReset()
{
    // Only raises a flag; the next timer tick does the reset.
    resetRequested.exchange (true);
}

void BriselHistory::undo()
{
    // A settling edit becomes its own step first, so undo takes back that edit and not the one
    // before it.
    commitPendingUnlessGestureOpen();
    stepHistory (undoStack, redoStack);
}

void BriselHistory::redo()
{
    commitPendingUnlessGestureOpen();
    stepHistory (redoStack, undoStack);
}

void BriselHistory::stepHistory (Stack& source, Stack& target)
{
    if (source.empty())
        return;

    // The state being left goes onto the other stack: after A then B, undo puts B on redo and
    // restores A.
    pushBounded (target, committed);
    const auto state = source.back();
    source.pop_back();
    applySnapshot (state);
    notifyChange();
}

void BriselHistory::applySnapshot (const Snapshot& state)
{
    // While this is set, the listener callbacks caused by these writes are ignored and can't
    // create a new step.
    const bool wasApplying = applying.exchange (true);
    const auto count = std::min (params.size(), state.size());

    for (size_t i = 0; i < count; ++i)
    {
        auto* parameter = params[i];
        const float value = state[i];

        if (parameter->getValue() == value)
            continue;

        setAsGesture (*parameter, value);
    }

    // Read back from the parameters, so the baseline matches what they report even if one rounds
    // its value.
    committed = snapshot();
    applying = wasApplying;
}

void BriselHistory::selectSlot (int index)
{
    const int target = index < 0 ? 0 : std::min (index, slotCount - 1);
    if (target == currentSlot)
        return;

    commitPendingUnlessGestureOpen();
    slots[(size_t) currentSlot] = snapshot();
    currentSlot = target;

    const auto& stored = slots[(size_t) target];
    // A slot that was never filled is empty, so switching to it keeps the current settings.
    if (! stored.empty() && differs (stored, committed))
    {
        pushBounded (undoStack, committed);
        redoStack.clear();
        applySnapshot (stored);
    }

    notifyChange();
}

void BriselHistory::copyToOtherSlot()
{
    slots[(size_t) ((currentSlot + 1) % slotCount)] = snapshot();
    notifyChange();
}

void BriselHistory::parameterValueChanged (int, float)
{
    if (applying.load())
        return;

    if (onMessageThread())
    {
        pending = true;
        settleTicks = 0;
    }
    else
    {
        changedOffThread.exchange (true);
    }
}

void BriselHistory::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (applying.load() || ! onMessageThread())
        return;

    settleTicks = 0;
    // resetHistory may zero the count mid-drag; the end that follows must not take it below zero.
    openGestures = gestureIsStarting ? openGestures + 1 : std::max (0, openGestures - 1);
}

void BriselHistory::timerCallback()
{
    messageThread = juce::Thread::getCurrentThreadId();

    if (resetRequested.exchange (false))
        resetHistory();

    if (pending)
    {
        if (openGestures != 0)
            return;

        // Each new edit restarts the count, so a step forms at the third 100 ms tick after the
        // last change.
        if (++settleTicks >= settleCount)
            commitIfChanged();

        // changedOffThread stays set meanwhile, because taking a new baseline now would swallow
        // the pending edit without an undo step.
        return;
    }

    if (changedOffThread.exchange (false))
        committed = snapshot();
}

void BriselHistory::commitPendingUnlessGestureOpen()
{
    if (pending && openGestures == 0)
        commitIfChanged();
}

void BriselHistory::notifyChange()
{
    if (onChange)
        onChange();
}

bool BriselHistory::onMessageThread() const noexcept
{
    return juce::Thread::getCurrentThreadId() == messageThread.load();
}

} // namespace dv
