#pragma once

#include <vector>

namespace tb
{

// A step-pattern preset: 16 step characters, step 1 first.
// "." off, "x" on, "X" accent, "g" ghost, "r" roll x2, "t" roll x3; anything else is off.
struct PatternPreset
{
    const char* name;
    const char* steps;
};

const std::vector<PatternPreset>& patternPresets();

// The step value a pattern character stands for.
int stepValueForCharacter (char c);

} // namespace tb
