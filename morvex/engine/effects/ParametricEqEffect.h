#pragma once

// One peaking band swept from 200 Hz to 6 kHz, cut to boost; a boost is compensated by half its level.

struct EffectsUnit;

struct ParametricEqEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
