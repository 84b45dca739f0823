#pragma once

// Tremolo below amount 0.5, auto-pan from 0.5 on.

struct EffectsUnit;

struct TremoloEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
