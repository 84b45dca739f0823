#pragma once

// Resonant low-pass swept from 150 Hz to 6 kHz, resonance rising with the amount.

struct EffectsUnit;

struct ResonantFilterEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
