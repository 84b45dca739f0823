#pragma once

// Two cascaded Audio-EQ-Cookbook biquads (direct form I, stereo histories) with a
// coefficient cache, so per-sample callers can ask for a setting every sample cheaply.

struct BiquadStage
{
    float x1L = 0.0f, x2L = 0.0f, y1L = 0.0f, y2L = 0.0f;
    float x1R = 0.0f, x2R = 0.0f, y1R = 0.0f, y2R = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    void setLowPass (float frequency, float q, double sampleRate);
    void setBandPass (float frequency, float q, double sampleRate);
    void setHighPass (float frequency, float q, double sampleRate);
};

struct FourPoleFilter
{
    BiquadStage stage1, stage2;
    float lastFrequency = -1.0f;
    float lastQ = -1.0f;
    int lastType = -1;

    void setCoefficients (int type, float frequency, float q, double sampleRate);
    float processLeft (float x);
    float processRight (float x);
};

float fastExp2 (float x);
