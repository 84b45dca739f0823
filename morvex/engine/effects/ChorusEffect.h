#pragma once

// Stereo chorus: one modulated 12 ms tap per side, the right LFO a quarter cycle ahead.

struct EffectsUnit;

struct ChorusEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
