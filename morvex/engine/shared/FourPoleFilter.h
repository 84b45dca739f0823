#pragma once

// Two cascaded Audio-EQ-Cookbook biquads (direct form I, stereo histories) with a
// coefficient cache, so per-sample callers can ask for a setting every sample cheaply.
// Quandrel drives a plain pair of stages through setFourPoleLowPass and the
// processFourPole* functions, which share the same per-sample arithmetic.
//
// Non-finite values never stick: coefficient inputs are held to a stable range (a NaN
// frequency or Q counts as the lowest one), and a channel history that turns NaN or
// infinite is cleared on the spot, so one bad sample costs one silent sample.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

struct BiquadStage
{
    float x1L = 0.0f, x2L = 0.0f, y1L = 0.0f, y2L = 0.0f;
    float x1R = 0.0f, x2R = 0.0f, y1R = 0.0f, y2R = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    // Coefficients only; the histories are left alone.
    void setLowPass (float frequency, float q, double sampleRate);
    void setBandPass (float frequency, float q, double sampleRate);
    void setHighPass (float frequency, float q, double sampleRate);

    float processLeft (float x) { return tick (x, x1L, x2L, y1L, y2L); }
    float processRight (float x) { return tick (x, x1R, x2R, y1R, y2R); }

    void clearHistory() { x1L = x2L = y1L = y2L = x1R = x2R = y1R = y2R = 0.0f; }

    // Normalised angular frequency 2 pi f / fs, held to 0.001 .. 0.98 pi.
    static float clampedOmega (float frequency, double sampleRate);
    // Q held to 0.001 .. 1000 (NaN and non-positive values count as 0.001).
    static float clampedQ (float q);

    static constexpr float minOmega = 0.001f;
    static constexpr float maxOmega = 3.0787609f;
    static constexpr float minQ = 0.001f;
    static constexpr float maxQ = 1000.0f;

private:
    float tick (float x, float& x1, float& x2, float& y1, float& y2) const
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;

        if (! (std::isfinite (y) && std::isfinite (x)))
        {
            x1 = x2 = y1 = y2 = 0.0f;
            return 0.0f;
        }

        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct FourPoleFilter
{
    BiquadStage stage1, stage2;
    float lastFrequency = -1.0f;
    float lastQ = -1.0f;
    int lastType = -1;

    // type 1 band-pass, 2 high-pass, anything else low-pass.
    enum Type : int { lowPass = 0, bandPass = 1, highPass = 2 };

    // Recomputes only when the type changed, the frequency moved by 0.15 % or more, or Q
    // by 0.002 or more. A NaN argument never matches the cache, so it cannot freeze it.
    // Returns true when it computed new coefficients.
    bool setCoefficients (int type, float frequency, float q, double sampleRate)
    {
        if (type == lastType
            && std::abs (frequency - lastFrequency) < lastFrequency * 0.0015f
            && std::abs (q - lastQ) < 0.002f)
            return false;

        computeCoefficients (type, frequency, q, sampleRate);
        return true;
    }

    float processLeft (float x) { return stage2.processLeft (stage1.processLeft (x)); }
    float processRight (float x) { return stage2.processRight (stage1.processRight (x)); }

    // Back to the initial state: silent histories, pass-through stages, empty cache.
    void reset() { *this = FourPoleFilter {}; }

private:
    void computeCoefficients (int type, float frequency, float q, double sampleRate);
};

// Both stages low-pass at one frequency with Q x 0.7071 and Q x 1.3066, every call (no cache).
void setFourPoleLowPass (BiquadStage& first, BiquadStage& second, float frequency, float q, double sampleRate);
void setFourPoleLowPass (std::array<BiquadStage, 2>& stages, float frequency, float q, double sampleRate);

// One sample through first, then second, on the left or the right histories.
inline float processFourPoleLeft (BiquadStage& first, BiquadStage& second, float x)
{
    return second.processLeft (first.processLeft (x));
}

inline float processFourPoleRight (BiquadStage& first, BiquadStage& second, float x)
{
    return second.processRight (first.processRight (x));
}

inline float processFourPoleLeft (std::array<BiquadStage, 2>& stages, float x)
{
    return processFourPoleLeft (stages[0], stages[1], x);
}

inline float processFourPoleRight (std::array<BiquadStage, 2>& stages, float x)
{
    return processFourPoleRight (stages[0], stages[1], x);
}

// Polynomial 2^x on -30 .. 30 (inputs beyond are held there); NaN gives 1.
inline float fastExp2 (float x)
{
    if (std::isnan (x))
        return 1.0f;

    x = x < -30.0f ? -30.0f : (x > 30.0f ? 30.0f : x);
    // floor of a value within +-30: the truncation, one lower for negative fractions.
    const float truncated = static_cast<float> (static_cast<int> (x));
    const float whole = truncated > x ? truncated - 1.0f : truncated;
    const float f = x - whole;
    const float p = ((((0.0096181f * f + 0.0555041f) * f + 0.2402265f) * f + 0.6931472f) * f + 1.0f);

    const auto bits = static_cast<std::uint32_t> (static_cast<int> (whole) + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}
