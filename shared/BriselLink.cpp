#include "shared/BriselLink.h"

namespace dv
{
namespace
{

int choiceIndexOf (const juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return -1;

    const auto& range = parameter->getNormalisableRange();
    const auto plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
    return juce::roundToInt (plain);
}

} // namespace

BriselLink::BriselLink (const juce::String& productName)
    : name (productName), id (juce::Uuid().toString().substring (0, 12))
{
}

bool BriselLink::isLinked() const
{
    return linkParam != nullptr && linkParam->getValue() > 0.5f;
}

int BriselLink::currentKeyIndex() const
{
    return choiceIndexOf (keyParam);
}

int BriselLink::currentScaleIndex() const
{
    return choiceIndexOf (scaleParam);
}

} // namespace dv
