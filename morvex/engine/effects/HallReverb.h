#pragma once

// Stereo feedback delay network: four allpass diffusers per input channel feed eight
// modulated delay lines, mixed back through an eight-line Householder reflection with
// one-pole damping. The left input feeds the even lines, which sum to the right output (and
// vice versa), so the first echoes cross sides. Settings glide with a 20 ms time constant.
// Used as Morvex's send reverb and as the reverb of the insert-effect unit.

#include <array>
#include <cstdint>
#include <vector>

struct ReverbSettings
{
    float size = 1.0f;         // scale of the line delays
    float feedbackGain = 0.8f;
    float damping = 0.4f;      // 0..1
    float modRate = 0.25f;     // Hz
    float modDepth = 4.0f;     // samples

    bool isFinite() const;
};

class HallReverb
{
public:
    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;

    // Line delays at size 1 and the diffuser delays of each channel, in processing order.
    static const std::array<float, numLines> lineDelaysMs;
    static const std::array<double, numDiffusers> diffuserDelaysMs;

    // Accepted device rates; prepare refuses anything else and changes nothing.
    static constexpr double minSampleRate = 1.0;
    static constexpr double maxSampleRate = 1.0e6;

    HallReverb();

    // Sizes the lines and diffusers for the rate (the only allocating call) and clears them.
    bool prepare (double sampleRate);

    // Empties lines and diffusers and resets positions and modulation phases; keeps settings.
    void clear();

    // One stereo sample in place; level 0..1 is the wet share (1 = reverb only). Unprepared,
    // or with level <= 1e-4 (or NaN), the sample passes and nothing moves. A non-finite input
    // sample counts as silence.
    void process (float& left, float& right, float level);

    // The settings to glide towards; a set with a non-finite value is refused.
    bool setTargetSettings (const ReverbSettings& settings);
    // Current and target at once, no glide; a set with a non-finite value is refused.
    bool setSettings (const ReverbSettings& settings);

    const ReverbSettings& getCurrentSettings() const { return currentSettings; }
    const ReverbSettings& getTargetSettings() const { return targetSettings; }
    int getLineLength() const { return lineLength; }
    int getDiffuserLength (int channel, int stage) const;
    double getSampleRate() const { return sampleRate; }

    // The eight lines go eight or four to a vector, or one by one (1); every width gives the
    // same output. Construction picks the widest this machine runs; setLaneWidth refuses a
    // width it cannot run and returns whether the width took. Set it between samples.
    static bool laneWidthRuns (int width) noexcept;
    bool setLaneWidth (int width) noexcept;
    int getLaneWidth() const noexcept { return laneWidth; }

private:
    struct Diffuser
    {
        std::vector<float> buffer;
        int32_t index = 0;

        float process (float x);
    };

    std::array<std::vector<float>, numLines> lines;
    // Aligned for the lanes: the compiler splits vector loads it cannot prove aligned.
    alignas (64) std::array<int32_t, numLines> lineWriteIndex {};
    alignas (64) std::array<float, numLines> lineDamp {};
    alignas (64) std::array<double, numLines> lineModPhase {};
    std::array<std::array<Diffuser, numDiffusers>, 2> diffusers;
    int32_t lineLength = 0;
    double sampleRate = 44100.0;
    ReverbSettings currentSettings;
    ReverbSettings targetSettings;

    // Rate constants computed by prepare: the glide step and each line's delay at size 1.
    float glideCoefficient = 0.0f;
    alignas (64) std::array<double, numLines> lineDelaySamples {};
    int laneWidth = 1;
    // One turn of the line modulation, the same constant for every width.
    static constexpr double twoPi = 6.283185307179586476925;

    // Reads the lines at their modulated delays into y, then damps, mixes and writes them back.
    template <int W>
    void processLines (float diffusedL, float diffusedR, float g, float m, double phaseStep, double depth,
                       double size, std::array<float, numLines>& y);
};

template <>
void HallReverb::processLines<1> (float, float, float, float, double, double, double, std::array<float, numLines>&);
template <>
void HallReverb::processLines<4> (float, float, float, float, double, double, double, std::array<float, numLines>&);
template <>
void HallReverb::processLines<8> (float, float, float, float, double, double, double, std::array<float, numLines>&);

// Rows of the insert reverbs (fxAlgo 1..8 use row fxAlgo - 1) and of the send variations
// (row = revVariation).
extern const std::array<ReverbSettings, 8> insertReverbRows;
extern const std::array<ReverbSettings, 8> sendReverbRows;

// Copies send row clamp(variation, 0, 7) into the reverb's target settings only, so the
// reverb glides to it.
void applySendReverbVariation (HallReverb& reverb, int variation);
