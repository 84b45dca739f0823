#pragma once

// Placeholder until the hall reverb is built.
class HallReverb
{
public:
    void prepare (double sampleRate) { rate = sampleRate; }

private:
    double rate = 44100.0;
};
