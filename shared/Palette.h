#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dv::ui
{

// The named colours of the orange-and-chrome look.
namespace Palette
{
inline const juce::Colour chromeHi   { 0xffe3e6ea };
inline const juce::Colour rule       { 0xff5c636b };
inline const juce::Colour ink        { 0xff0c0d0f };
inline const juce::Colour inkSoft    { 0xff5f656d };
inline const juce::Colour paper      { 0xfff9fafb };
inline const juce::Colour accent     { 0xffff6a13 };
// Same value as accent, kept apart: the lit tile face and the top bar's stripe.
inline const juce::Colour accentFill { 0xffff6a13 };
inline const juce::Colour steel      { 0xffbfc5cc };
inline const juce::Colour white      { 0xffffffff };
inline const juce::Colour black      { 0xff000000 };
} // namespace Palette

} // namespace dv::ui
