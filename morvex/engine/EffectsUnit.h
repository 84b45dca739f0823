#pragma once

// Placeholder until the insert-effect unit is built.
struct EffectsUnit
{
    void prepare (double rate) { sampleRate = rate; }
    double sampleRate = 44100.0;
};
