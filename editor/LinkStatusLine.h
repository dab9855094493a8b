#pragma once

#include "shared/BriselLink.h"

namespace tb
{

// The link status line: "QUIBEL LINK", the link file's key and scale when it has a key, then the
// other instances' names, each once.
juce::String linkStatusText (const std::vector<dv::LinkPeer>& peers, int linkKey, int linkScale);

} // namespace tb
