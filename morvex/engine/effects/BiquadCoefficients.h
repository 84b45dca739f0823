#pragma once

// Audio EQ Cookbook biquad coefficients (a0 normalised to 1) for the insert effects. Kept apart
// from the voices' BiquadStage: these makers clamp the frequency to 20 Hz .. 0.45 x rate and
// compute in single precision, the form every effect processor relies on.

struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    // Band-pass with a constant 0 dB peak.
    void setBandPass (float frequency, float q, double sampleRate);
    // Peaking bell of gainDb at the frequency.
    void setPeaking (float frequency, float q, float gainDb, double sampleRate);
    void setLowPass (float frequency, float q, double sampleRate);
    void setHighPass (float frequency, float q, double sampleRate);
};
