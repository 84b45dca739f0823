/*
 * A stereo reverb built from eight modulated delay lines that feed back into each other. Each
 * input channel passes through its own chain of diffusers; the left chain then feeds the even
 * lines and the right chain the odd ones, while the outputs take the opposite sets, so sound
 * crosses sides. Settings arrive as targets that process glides towards, or are set at once.
 * prepare sizes the lines, and process leaves the sample alone while they are shorter than 512
 * samples.
 */
#include "HallReverb.h"
#include "EngineFormulas.h"
#include "LaneSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float diffusion = 0.62f;

float finiteOrZero (float v) { return std::isfinite (v) ? v : 0.0f; }
} // namespace

// The delays are unevenly spaced so that the echoes of different lines rarely coincide, which
// would be heard as a pitch or flutter.
const std::array<float, HallReverb::numLines> HallReverb::lineDelaysMs { 29.7f, 37.1f, 41.1f, 43.7f,
                                                                          53.3f, 61.9f, 71.3f, 79.7f };
const std::array<double, HallReverb::numDiffusers> HallReverb::diffuserDelaysMs { 4.7, 3.6, 12.7, 9.3 };

//                                                        size  feedback damping modRate modDepth
const std::array<ReverbSettings, 8> insertReverbRows { { { 2.3f, 0.9f, 0.3f, 0.22f, 6.0f },    // Hall Reverb
                                                         { 1.25f, 0.84f, 0.4f, 0.28f, 4.0f },  // Large Room
                                                         { 0.6f, 0.7f, 0.52f, 0.34f, 2.0f },   // Small Room
                                                         { 1.4f, 0.88f, 0.1f, 0.5f, 4.0f },    // Large Plate
                                                         { 0.8f, 0.8f, 0.14f, 0.55f, 3.0f },   // Small Plate
                                                         { 1.1f, 0.92f, 0.2f, 0.2f, 3.0f },    // Non Linear Rev 1
                                                         { 1.6f, 0.94f, 0.16f, 0.18f, 4.0f },  // Non Linear Rev 2
                                                         { 1.0f, 0.9f, 0.3f, 0.25f, 3.0f } } }; // Gated Reverb

// The row number is the variation that applySendReverbVariation receives.
const std::array<ReverbSettings, 8> sendReverbRows { { { 0.95f, 0.86f, 0.16f, 0.55f, 3.0f },  // Smooth Plate
                                                       { 2.2f, 0.9f, 0.3f, 0.22f, 6.0f },     // Large Hall
                                                       { 1.45f, 0.84f, 0.38f, 0.26f, 4.5f },  // Small Hall
                                                       { 1.1f, 0.8f, 0.44f, 0.3f, 3.5f },     // Big Room
                                                       { 0.55f, 0.66f, 0.55f, 0.35f, 2.0f },  // Small Room
                                                       { 0.4f, 0.35f, 0.3f, 0.1f, 1.0f },     // Reflections
                                                       { 1.3f, 0.85f, 0.06f, 0.4f, 4.0f },    // Bright
                                                       { 4.2f, 0.95f, 0.22f, 0.15f, 9.0f } } }; // Huge Place

// One non-finite field would stay in the gliding settings for good, so both setters refuse the
// whole set.
bool ReverbSettings::isFinite() const
{
    return std::isfinite (size) && std::isfinite (feedbackGain) && std::isfinite (damping)
           && std::isfinite (modRate) && std::isfinite (modDepth);
}

float HallReverb::Diffuser::process (float x)
{
    // An all-pass step: the output combines the oldest stored sample with the inverted input, and
    // the buffer keeps the input plus part of that output. It smears echoes in time without
    // colouring the long-term spectrum, and is stable because the coefficient is below 1.
    const float d = buffer[static_cast<size_t> (index)];
    const float y = d - diffusion * x;
    buffer[static_cast<size_t> (index)] = finiteOrZero (x + diffusion * y);
    if (++index >= static_cast<int32_t> (buffer.size()))
        index = 0;
    return y;
}

HallReverb::HallReverb()
{
    // Starts with the widest lane count this processor can run.
    laneWidth = laneWidthRuns (8) ? 8 : 4;
    clear();
}

bool HallReverb::laneWidthRuns (int width) noexcept
{
    return width == 1 || width == 4 || (width == 8 && morvex::eightLanesRun());
}

bool HallReverb::setLaneWidth (int width) noexcept
{
    if (! laneWidthRuns (width))
        return false;
    laneWidth = width;
    return true;
}

bool HallReverb::prepare (double rate)
{
    if (! (rate >= minSampleRate && rate <= maxSampleRate))
        return false;

    sampleRate = rate;
    // The longest line at eight times its base delay, plus a margin: 28118 + 512 = 28630 samples
    // at 44100 Hz. The largest preset size, 4.2, fits well within this.
    lineLength = 512 + static_cast<int32_t> (0.0797 * 8.0 * rate);

    for (auto& line : lines)
        line.assign (static_cast<size_t> (lineLength), 0.0f);

    for (auto& channel : diffusers)
        for (size_t k = 0; k < channel.size(); ++k)
        {
            // 4.7 ms at 44100 Hz gives 1 + 207 = 208 samples.
            const auto n = std::max (4, 1 + static_cast<int> (diffuserDelaysMs[k] * 0.001 * rate));
            channel[k].buffer.assign (static_cast<size_t> (n), 0.0f);
            channel[k].index = 0;
        }

    // A one-pole glide with a 20 ms time constant: at 44100 Hz a setting covers about 63 percent
    // of its way in 882 samples.
    glideCoefficient = 1.0f - std::exp (-1.0f / (0.02f * static_cast<float> (rate)));
    for (int i = 0; i < numLines; ++i)
        lineDelaySamples[static_cast<size_t> (i)] = lineDelaysMs[static_cast<size_t> (i)] * 0.001 * rate;

    // This has to follow the resizing, because a write index left from longer lines could lie
    // beyond the new end.
    clear();
    return true;
}

void HallReverb::clear()
{
    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[static_cast<size_t> (i)];
        std::fill (line.begin(), line.end(), 0.0f);
        lineWriteIndex[static_cast<size_t> (i)] = 0;
        lineDamp[static_cast<size_t> (i)] = 0.0f;
        // Starting phases an eighth of a turn apart keep the lines from being modulated in unison.
        lineModPhase[static_cast<size_t> (i)] = i * 0.125;
    }

    for (auto& channel : diffusers)
        for (auto& diffuser : channel)
        {
            std::fill (diffuser.buffer.begin(), diffuser.buffer.end(), 0.0f);
            diffuser.index = 0;
        }
}

int HallReverb::getDiffuserLength (int channel, int stage) const
{
    if (channel < 0 || channel > 1 || stage < 0 || stage >= numDiffusers)
        return 0;
    return static_cast<int> (diffusers[static_cast<size_t> (channel)][static_cast<size_t> (stage)].buffer.size());
}

bool HallReverb::setTargetSettings (const ReverbSettings& settings)
{
    if (! settings.isFinite())
        return false;
    targetSettings = settings;
    return true;
}

// Setting both copies leaves nothing to glide, so the change is heard from the next sample.
bool HallReverb::setSettings (const ReverbSettings& settings)
{
    if (! settings.isFinite())
        return false;
    currentSettings = settings;
    targetSettings = settings;
    return true;
}

void HallReverb::process (float& left, float& right, float level)
{
    // A NaN level fails this test too. On an early return the tail and the glide stand still and
    // resume later from where they were.
    if (lineLength < 512 || ! (level > 1.0e-4f))
        return;

    const float inL = finiteOrZero (left);
    const float inR = finiteOrZero (right);

    auto& cur = currentSettings;
    const auto& tgt = targetSettings;
    const float k = glideCoefficient;
    cur.size += (tgt.size - cur.size) * k;
    cur.feedbackGain += (tgt.feedbackGain - cur.feedbackGain) * k;
    cur.damping += (tgt.damping - cur.damping) * k;
    cur.modRate += (tgt.modRate - cur.modRate) * k;
    cur.modDepth += (tgt.modDepth - cur.modDepth) * k;

    const float g = std::clamp (cur.feedbackGain, 0.0f, 0.98f);
    // m is the share of the new value that the line's low-pass takes in, so more damping means a
    // smaller m and a darker tail: damping 0 gives 1, and 0.3 gives 0.73.
    const float m = std::clamp (1.0f - 0.9f * cur.damping, 0.05f, 1.0f);

    float diffusedL = inL;
    float diffusedR = inR;
    for (auto& d : diffusers[0])
        diffusedL = d.process (diffusedL);
    for (auto& d : diffusers[1])
        diffusedR = d.process (diffusedR);

    const double phaseStep = cur.modRate / sampleRate;
    const double depth = cur.modDepth;
    const double size = cur.size;

    alignas (64) std::array<float, numLines> y;
    if (laneWidth == 8)
        processLines<8> (diffusedL, diffusedR, g, m, phaseStep, depth, size, y);
    else if (laneWidth == 4)
        processLines<4> (diffusedL, diffusedR, g, m, phaseStep, depth, size, y);
    else
        processLines<1> (diffusedL, diffusedR, g, m, phaseStep, depth, size, y);

    left = 0.4f * level * (y[1] + y[3] + y[5] + y[7]) + (1.0f - level) * inL;
    right = 0.4f * level * (y[0] + y[2] + y[4] + y[6]) + (1.0f - level) * inR;
}

template <>
void HallReverb::processLines<1> (float diffusedL, float diffusedR, float g, float m, double phaseStep,
                                  double depth, double size, std::array<float, numLines>& y)
{
    const double maxDelay = static_cast<double> (lineLength - 4);
    const auto len = static_cast<double> (lineLength);

    for (size_t i = 0; i < static_cast<size_t> (numLines); ++i)
    {
        double phase = lineModPhase[i] + phaseStep;
        phase -= morvex::floorFast (phase);
        lineModPhase[i] = phase;

        double delay = std::sin (twoPi * phase) * depth + lineDelaySamples[i] * size;
        // The upper limit keeps the read from running past the oldest samples, and a non-finite
        // delay falls back to the 16-sample minimum.
        delay = std::isfinite (delay) ? std::clamp (delay, 16.0, maxDelay) : 16.0;

        double position = static_cast<double> (lineWriteIndex[i]) - delay;
        if (position < 0.0)
            position += len;
        if (position >= len) // a tiny negative position rounds up to the length
            position = 0.0;

        const auto i0 = static_cast<int32_t> (position);
        // Linear interpolation between neighbours: position 100.25 takes 0.75 of sample 100 and
        // 0.25 of sample 101.
        const double f = position - static_cast<double> (i0);
        const auto i1 = i0 + 1 >= lineLength ? 0 : i0 + 1;
        const auto& line = lines[i];
        y[i] = static_cast<float> ((1.0 - f) * line[static_cast<size_t> (i0)] + f * line[static_cast<size_t> (i1)]);
    }

    // Subtracting a quarter of the sum from each of the eight outputs mixes the lines without
    // changing their total energy, so decay is left to g and the damping. A lone 1 becomes 0.75
    // and seven times -0.25, whose squares again add up to 1. All eight reads must be finished
    // first.
    const float s = 0.25f * (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]);

    for (size_t i = 0; i < static_cast<size_t> (numLines); ++i)
    {
        lineDamp[i] = finiteOrZero (lineDamp[i] + ((y[i] - s) - lineDamp[i]) * m);
        const float input = (i % 2 == 0) ? diffusedL : diffusedR;
        // The limit of 4 bounds what is stored, so a loud input cannot build up without end in the
        // loop.
        const float v = std::clamp (lineDamp[i] * g + 0.5f * input, -4.0f, 4.0f);
        lines[i][static_cast<size_t> (lineWriteIndex[i])] = finiteOrZero (v);
        if (++lineWriteIndex[i] >= lineLength)
            lineWriteIndex[i] = 0;
    }
}

void applySendReverbVariation (HallReverb& reverb, int variation)
{
    // Only the target changes, so the sound moves to the new row over the following process calls.
    reverb.setTargetSettings (sendReverbRows[static_cast<size_t> (std::clamp (variation, 0, 7))]);
}
