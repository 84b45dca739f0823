#pragma once

// Peak compressor with a linked stereo follower and make-up gain.

struct EffectsUnit;

struct CompressorEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, float x);
};
