#pragma once

// Overdrive: high-pass before a tanh stage, then a low-pass that darkens as the amount falls.

struct EffectsUnit;

struct OverdriveEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
