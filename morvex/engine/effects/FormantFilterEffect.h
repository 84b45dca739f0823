#pragma once

// Three parallel band-passes at vowel formants per channel, weighted 1, 0.65, 0.35: the voice
// of the chatter box, the formant morph and the envelope vocoder.

struct EffectsUnit;

struct FormantFilterEffect
{
    static void process (EffectsUnit& unit, float& left, float& right, const float formants[3], float q, float mix);
};
