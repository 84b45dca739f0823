#pragma once

// Stereo cross-feedback delay (the DDL of the insert algorithms): each side's echo feeds the other side's line.

struct EffectsUnit;

struct DoublerEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
