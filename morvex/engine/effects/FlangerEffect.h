#pragma once

// Stereo flanger: short modulated delay with feedback of its own output, per side.

struct EffectsUnit;

struct FlangerEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
