#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <functional>
#include <vector>

namespace dv
{

// Undo/redo and compare slots over every parameter of one processor. A state is the normalised
// value of every parameter. Edits made on the message thread settle into one undo step; changes
// from any other thread (host automation, restores) silently become the new baseline.
class BriselHistory : public juce::AudioProcessorParameter::Listener,
                      private juce::Timer
{
public:
    using Snapshot = std::vector<float>;
    using Stack = std::deque<Snapshot>;

    static constexpr size_t maxSteps = 100;
    static constexpr int tickMs = 100;
    static constexpr int settleCount = 3;
    static constexpr int slotCount = 2;

    explicit BriselHistory (juce::AudioProcessor& ownerToTrack);
    ~BriselHistory() override;

    Snapshot snapshot() const;
    void commitIfChanged();
    void resetHistory();
    void requestReset();
    void undo();
    void redo();
    void selectSlot (int index);
    void copyToOtherSlot();

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void timerCallback() override;

    // Called after every commit, step, slot switch, copy and reset, when set.
    std::function<void()> onChange;

    // Read by the history bar; changed only by the operations above.
    const Stack& undoSteps() const noexcept { return undoStack; }
    const Stack& redoSteps() const noexcept { return redoStack; }
    const std::vector<Snapshot>& compareSlots() const noexcept { return slots; }
    int getCurrentSlot() const noexcept { return currentSlot; }

private:
    static void pushBounded (Stack& stack, const Snapshot& state);
    void stepHistory (Stack& source, Stack& target);
    void applySnapshot (const Snapshot& state);
    void commitPendingUnlessGestureOpen();
    void notifyChange();
    bool onMessageThread() const noexcept;

    juce::AudioProcessor& owner;
    std::vector<juce::AudioProcessorParameter*> params;
    Stack undoStack;
    Stack redoStack;
    Snapshot committed;
    std::vector<Snapshot> slots;
    int currentSlot = 0;
    bool pending = false;
    std::atomic<bool> applying { false };
    int openGestures = 0;
    int settleTicks = 0;
    std::atomic<bool> changedOffThread { false };
    std::atomic<bool> resetRequested { false };

    // The message thread's id, kept here so the listener callbacks can tell it from the audio
    // thread without the lock that MessageManager takes for that question.
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE (BriselHistory)
};

} // namespace dv
