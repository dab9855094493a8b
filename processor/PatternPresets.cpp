/*
 * Keeps the built-in step patterns as strings in one static table and turns their characters into
 * step values. Those values are indices into stepStateNames(), so "X...x" means 2 (Accent), three
 * times 0 (Off), then 1 (On).
 */
#include "processor/PatternPresets.h"

namespace tb
{

const std::vector<PatternPreset>& patternPresets()
{
    static const std::vector<PatternPreset> table {
        { "Four to the floor", "x...x...x...x..." },
        { "Accented one", "X...x...x...x..." },
        { "Off-beat bounce", "x...x...x...x.g." },
        { "Rolling", "x...x...x...x..r" },
        { "Hard techno roll", "X...x...X...x.rt" },
        { "Gallop", "x..gx...x..gx..." },
        { "Broken", "x.....x...x....." },
        { "Half-time", "x.......x......." },
        { "Double kick", "x...x...x...xx.." },
        { "Ghosts", "x.g.x.g.x.g.x.g." },
        { "Clear", "................" },
    };
    return table;
}

int stepValueForCharacter (char c)
{
    switch (c)
    {
        // Case matters: "x" and "X" are different steps.
        case 'x': return 1;
        case 'X': return 2;
        case 'g': return 3;
        case 'r': return 4;
        case 't': return 5;
        default: return 0;
    }
}

} // namespace tb
