#include "shared/BriselHistory.h"

namespace dv
{

BriselHistory::BriselHistory (juce::AudioProcessor& ownerToTrack) : owner (ownerToTrack) {}

void BriselHistory::resetHistory() {}

void BriselHistory::requestReset()
{
    resetRequested.exchange (true);
}

} // namespace dv
