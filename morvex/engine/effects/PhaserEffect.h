#pragma once

// Six-stage first-order allpass phaser with feedback; the sweep is shared by both sides.

struct EffectsUnit;

struct PhaserEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
