/*
 * Feeds impulses, seeded noise and silence through HallReverb and the insert reverb of EffectsUnit
 * and looks at echo times, gains and settings. A reverb has to be prepared with a sample rate
 * before it does anything; process then changes one stereo sample in place and moves the current
 * settings towards the target ones. setSettings changes both sets at once, setTargetSettings the
 * target alone. Several tests run two reverbs on matching input and demand equal output, which
 * also exposes differences in delay memory that the settings would not show. The last part holds
 * vector widths 4 and 8 to the output of width 1.
 */
#include <gtest/gtest.h>

#include "AllocationGuard.h"
#include "EffectsUnit.h"
#include "HallReverb.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Both channels must have the same length: runReverb takes its count from left and indexes right
// with it.
struct StereoSignal
{
    std::vector<float> left, right;
};

// Needs a length of at least 1, because the first sample is written without a check. Both values 0
// make plain silence, which the glide test uses to let time pass.
StereoSignal impulse (int length, float left, float right)
{
    StereoSignal s { std::vector<float> (static_cast<size_t> (length), 0.0f),
                     std::vector<float> (static_cast<size_t> (length), 0.0f) };
    s.left[0] = left;
    s.right[0] = right;
    return s;
}

StereoSignal noise (int length, float amplitude, unsigned seed)
{
    // A fixed seed gives the same signal on each run. Both channels draw in turn from one
    // generator, so they differ from each other.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> draw (-amplitude, amplitude);
    StereoSignal s;
    for (int i = 0; i < length; ++i)
    {
        s.left.push_back (draw (generator));
        s.right.push_back (draw (generator));
    }
    return s;
}

// The signal is a copy that process overwrites and that is then returned, so the caller's input
// stays as it was. The reverb is a reference: echoes and glides carry on into the next call.
StereoSignal runReverb (HallReverb& reverb, StereoSignal signal, float level)
{
    for (size_t i = 0; i < signal.left.size(); ++i)
        reverb.process (signal.left[i], signal.right[i], level);
    return signal;
}

// The comparison is strict, so a threshold of 0 finds the first sample that is not zero. Returns
// -1 when nothing is louder.
int firstAbove (const std::vector<float>& samples, float threshold)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs (samples[i]) > threshold)
            return static_cast<int> (i);
    return -1;
}

// Exact float comparison, meant for settings that were copied rather than calculated. A NaN field
// makes even identical settings unequal.
bool sameSettings (const ReverbSettings& a, const ReverbSettings& b)
{
    return a.size == b.size && a.feedbackGain == b.feedbackGain && a.damping == b.damping && a.modRate == b.modRate
           && a.modDepth == b.modDepth;
}
} // namespace

//==============================================================================
struct ReverbSizes
{
    // The lengths are in samples at this rate; the same four diffuser lengths apply to both
    // channels.
    double rate;
    int lineLength;
    int diffusers[4];
};

class HallReverbSizing : public ::testing::TestWithParam<ReverbSizes>
{
};

TEST_P (HallReverbSizing, LinesAndDiffusersFollowTheRate)
{
    const auto expected = GetParam();
    HallReverb reverb;
    // A length of 0 marks a reverb that has not been prepared.
    EXPECT_EQ (reverb.getLineLength(), 0);

    // Prepared first at another rate, so the second prepare has to re-size everything.
    ASSERT_TRUE (reverb.prepare (expected.rate == 44100.0 ? 96000.0 : 44100.0));
    ASSERT_TRUE (reverb.prepare (expected.rate));
    EXPECT_EQ (reverb.getLineLength(), expected.lineLength);
    EXPECT_EQ (reverb.getSampleRate(), expected.rate);
    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < 4; ++stage)
            EXPECT_EQ (reverb.getDiffuserLength (channel, stage), expected.diffusers[stage])
                << "channel " << channel << " stage " << stage;
}

// From 48 to 96 kHz the diffusers double to within a sample, 226 to 452 and 447 to 893. The line
// length does not: 61721 is 511 short of twice 31116, so it cannot be scaled from one rate to
// another.
INSTANTIATE_TEST_SUITE_P (Rates, HallReverbSizing,
                          ::testing::Values (ReverbSizes { 44100.0, 28630, { 208, 159, 561, 411 } },
                                             ReverbSizes { 48000.0, 31116, { 226, 173, 610, 447 } },
                                             ReverbSizes { 96000.0, 61721, { 452, 346, 1220, 893 } }));

TEST (HallReverb, RefusesUnusableRatesAndKeepsItsSize)
{
    HallReverb reverb;
    ASSERT_TRUE (reverb.prepare (44100.0));
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 1.0e9 })
    {
        // A refused rate must leave the earlier preparation whole, length and rate alike, so that
        // the reverb can go on running at 44.1 kHz.
        EXPECT_FALSE (reverb.prepare (rate)) << rate;
        EXPECT_EQ (reverb.getLineLength(), 28630);
        EXPECT_EQ (reverb.getSampleRate(), 44100.0);
    }
}

TEST (HallReverb, PassesTheSampleWhenUnpreparedOrAtZeroLevel)
{
    HallReverb unprepared;
    float l = 0.3f, r = -0.7f;
    // Full level on purpose: without prepare there are no delay lines to use, so the sample has to
    // come back untouched.
    unprepared.process (l, r, 1.0f);
    EXPECT_EQ (l, 0.3f);
    EXPECT_EQ (r, -0.7f);

    HallReverb reverb, untouched;
    reverb.prepare (44100.0);
    untouched.prepare (44100.0);
    reverb.setTargetSettings (sendReverbRows[7]);
    untouched.setTargetSettings (sendReverbRows[7]);

    // Levels at or below 1e-4, and NaN, leave the sample alone and move nothing.
    const auto input = noise (2000, 0.8f, 1);
    for (float level : { 0.0f, 1.0e-4f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        const auto out = runReverb (reverb, input, level);
        EXPECT_EQ (out.left, input.left) << level;
        EXPECT_EQ (out.right, input.right) << level;
    }
    // The target differs from the current settings, so one processed sample would have started the
    // glide. Equal settings show that these calls returned before doing any work.
    EXPECT_TRUE (sameSettings (reverb.getCurrentSettings(), untouched.getCurrentSettings()));

    // Compares what the settings cannot show: had the skipped samples entered the delay memory or
    // moved the modulation, the two impulse responses would differ.
    const auto probe = impulse (3000, 1.0f, 0.5f);
    const auto a = runReverb (reverb, probe, 1.0f);
    const auto b = runReverb (untouched, probe, 1.0f);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (HallReverb, AnImpulseLeavesOnTheOppositeSideFirst)
{
    const double rate = 44100.0;
    const ReverbSettings settings; // size 1, modulation depth 4 samples

    for (bool fromLeft : { true, false })
    {
        HallReverb reverb;
        reverb.prepare (rate);
        // At level 1 the output carries none of the dry input; otherwise the first sound on the
        // input's side would be the impulse itself at index 0.
        const auto out = runReverb (reverb, impulse (8000, fromLeft ? 1.0f : 0.0f, fromLeft ? 0.0f : 1.0f), 1.0f);
        // Left feeds the even lines (0 is the shortest), right the odd ones (1 is the shortest).
        const double shortestLine = HallReverb::lineDelaysMs[fromLeft ? 0 : 1] * 0.001 * rate;
        const auto& near = fromLeft ? out.left : out.right;
        const auto& far = fromLeft ? out.right : out.left;

        // Modulation shifts the read position by up to modDepth samples, so the echo time is
        // compared with that much tolerance plus 2 for interpolation and rounding.
        const int firstFar = firstAbove (far, 1.0e-7f);
        const int firstNear = firstAbove (near, 1.0e-7f);
        ASSERT_GE (firstFar, 0);
        ASSERT_GE (firstNear, 0);
        // The even (or odd) lines carry the first echo straight across ...
        EXPECT_NEAR (firstFar, shortestLine, settings.modDepth + 2.0);
        // ... and it only comes back to the input's side through the feedback matrix.
        EXPECT_GT (firstNear, firstFar + 1000);
    }
}

TEST (HallReverb, ATinySizeReadsSixteenSamplesBack)
{
    HallReverb reverb;
    reverb.prepare (44100.0);
    ReverbSettings tiny;
    // Size 0 would put the read position on the sample being written, so the delay is held at 16
    // samples. Without modulation the reads stay on whole samples and the echo times are exact.
    tiny.size = 0.0f;
    tiny.modDepth = 0.0f;
    ASSERT_TRUE (reverb.setSettings (tiny));

    const auto out = runReverb (reverb, impulse (64, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ (firstAbove (out.right, 0.0f), 16);
    // Four diffusers pass -0.62 x at once; half of it enters each even line, and the four
    // even lines leave together at 0.4.
    EXPECT_NEAR (out.right[16], 0.4f * 4.0f * 0.5f * std::pow (0.62f, 4.0f), 1.0e-6f);
    EXPECT_EQ (firstAbove (out.left, 0.0f), 32); // back through the feedback matrix
}

TEST (HallReverb, SendVariationGlidesWithTwentyMillisecondTimeConstant)
{
    const double rate = 44100.0;
    HallReverb reverb;
    reverb.prepare (rate);
    // Sets current and target together, so the glide starts exactly from row 3 with nothing left
    // over from the defaults.
    ASSERT_TRUE (reverb.setSettings (sendReverbRows[3]));

    applySendReverbVariation (reverb, 7);
    EXPECT_TRUE (sameSettings (reverb.getTargetSettings(), sendReverbRows[7]));
    // applySendReverbVariation moves the target alone; the current settings change later, sample
    // by sample, inside process.
    EXPECT_TRUE (sameSettings (reverb.getCurrentSettings(), sendReverbRows[3]));

    const auto from = sendReverbRows[3].size;
    const auto to = sendReverbRows[7].size;
    // 882 silent samples are one time constant. The level has to be above the skip limit, since
    // the glide advances only while process really runs.
    runReverb (reverb, impulse (static_cast<int> (0.02 * rate), 0.0f, 0.0f), 1.0f);
    // The share of the way covered, expected at 1 - 1/e = 0.632. Dividing by the full distance
    // makes the check work for a rising or a falling size.
    EXPECT_NEAR ((reverb.getCurrentSettings().size - from) / (to - from), 1.0 - std::exp (-1.0), 0.01);

    runReverb (reverb, impulse (static_cast<int> (0.2 * rate), 0.0f, 0.0f), 1.0f);
    // 0.22 s are eleven time constants, which leave e^-11 of the distance, less than 0.002
    // percent.
    EXPECT_NEAR (reverb.getCurrentSettings().size, to, 1.0e-3f);
    EXPECT_NEAR (reverb.getCurrentSettings().modDepth, sendReverbRows[7].modDepth, 1.0e-3f);
}

TEST (HallReverb, SendVariationRowIsClamped)
{
    HallReverb reverb;
    // Pairs of requested variation and expected row. The reverb is not prepared here: settings can
    // be chosen before the sample rate is known.
    const std::pair<int, int> cases[] = { { -5, 0 }, { 0, 0 }, { 4, 4 }, { 7, 7 }, { 12, 7 } };
    for (const auto& [variation, row] : cases)
    {
        applySendReverbVariation (reverb, variation);
        EXPECT_TRUE (sameSettings (reverb.getTargetSettings(), sendReverbRows[static_cast<size_t> (row)])) << variation;
    }
}

TEST (HallReverb, NonFiniteValuesNeverReachTheNetwork)
{
    HallReverb reverb, reference;
    reverb.prepare (48000.0);
    reference.prepare (48000.0);

    ReverbSettings broken = sendReverbRows[1];
    broken.size = std::numeric_limits<float>::quiet_NaN();
    // One bad field refuses the whole set. The other fields of row 1 are valid but must not get in
    // either, so the target is still the default.
    EXPECT_FALSE (reverb.setTargetSettings (broken));
    EXPECT_FALSE (reverb.setSettings (broken));
    EXPECT_TRUE (sameSettings (reverb.getTargetSettings(), ReverbSettings {}));

    // NaN and infinities count as silence: the output matches a reverb fed zeros there.
    auto input = noise (4000, 0.5f, 2);
    auto silenced = input;
    // Two bad samples in a row and one much later, on both channels. A single NaN in a feedback
    // loop would otherwise circulate for ever.
    for (size_t i : { 100u, 101u, 2500u })
    {
        input.left[i] = std::numeric_limits<float>::quiet_NaN();
        input.right[i] = i == 2500u ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        silenced.left[i] = silenced.right[i] = 0.0f;
    }
    // Exact equality over all 4000 samples shows that the bad values left no trace in the delay
    // lines, not merely that the output is finite.
    const auto out = runReverb (reverb, input, 1.0f);
    const auto expected = runReverb (reference, silenced, 1.0f);
    EXPECT_EQ (out.left, expected.left);
    EXPECT_EQ (out.right, expected.right);

    // The largest finite samples stay finite inside and die away (slowly: the diffusers
    // lose only 0.62 per round).
    auto loud = impulse (48000 * 12, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    // The first sample has opposite signs on the two channels and the second has equal ones, so
    // both the sum and the difference of the channels meet the largest values.
    loud.left[1] = loud.right[1] = std::numeric_limits<float>::max();
    const auto tail = runReverb (reverb, loud, 1.0f);
    // ASSERT stops at the first bad sample; the signal has 576000 of them, and one NaN would
    // spread to the rest.
    for (size_t i = 0; i < tail.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (tail.left[i]) && std::isfinite (tail.right[i])) << i;
    EXPECT_LT (std::abs (tail.left.back()) + std::abs (tail.right.back()), 1.0e-3f);
}

TEST (HallReverb, ProcessingDoesNotAllocate)
{
    HallReverb reverb;
    reverb.prepare (44100.0);
    applySendReverbVariation (reverb, 2);
    // The signal is built outside the guard, since its vectors allocate. The delay memory was
    // allocated in prepare.
    auto signal = noise (4096, 0.5f, 3);
    EXPECT_NO_ALLOCATION (for (size_t i = 0; i < signal.left.size(); ++i) reverb.process (signal.left[i], signal.right[i], 1.0f));
    EXPECT_NO_ALLOCATION (reverb.clear());
}

//==============================================================================
struct InsertRowCase
{
    // row is the requested variation, x the amount from 0 to 1, and tableRow the row that must be
    // used after clamping.
    int row;
    float x;
    size_t tableRow;
    float size;
    float feedbackGain;
};

TEST (ReverbVariation, SetsTheInsertRowAtOnceScaledByTheAmount)
{
    // The amount scales size by 0.6 + 0.9x and feedback by 0.85 + 0.2x, so x = 0.5 gives 1.05 and
    // 0.95. At x = 1 row 6 would get 0.94 * 1.05 = 0.987, which is held at 0.97 to keep the loop
    // decaying. Rows 12 and -1 fall back to 7 and 0.
    const InsertRowCase cases[] = {
        { 0, 0.0f, 0, 2.3f * 0.6f, 0.9f * 0.85f },
        { 6, 1.0f, 6, 1.6f * 1.5f, 0.97f }, // asks for 0.987
        { 3, 0.5f, 3, 1.4f * 1.05f, 0.88f * 0.95f },
        { 12, 0.5f, 7, 1.0f * 1.05f, 0.9f * 0.95f },
        { -1, 0.2f, 0, 2.3f * 0.78f, 0.9f * 0.89f },
    };
    for (const auto& c : cases)
    {
        EffectsUnit unit;
        unit.prepare (44100.0);
        float l = 0.1f, r = 0.2f;
        applyReverbVariation (unit, l, r, c.x, c.row);

        const auto& current = unit.reverb.getCurrentSettings();
        // Unlike the send variation there is no glide: after a single sample current and target
        // are the same.
        EXPECT_TRUE (sameSettings (current, unit.reverb.getTargetSettings())) << c.row;
        EXPECT_NEAR (current.size, c.size, 1.0e-5f) << c.row;
        EXPECT_NEAR (current.feedbackGain, c.feedbackGain, 1.0e-5f) << c.row;
        // Damping, modulation rate and depth come straight from the table and do not depend on the
        // amount, hence the exact comparison.
        EXPECT_EQ (current.damping, insertReverbRows[c.tableRow].damping) << c.row;
        EXPECT_EQ (current.modRate, insertReverbRows[c.tableRow].modRate) << c.row;
        EXPECT_EQ (current.modDepth, insertReverbRows[c.tableRow].modDepth) << c.row;
    }
}

TEST (ReverbVariation, GatedRowOpensFastAndClosesInSilence)
{
    const double rate = 44100.0;
    EffectsUnit unit;
    unit.prepare (rate);
    const auto loud = noise (static_cast<int> (0.1 * rate), 0.5f, 4);

    // -1 means not open yet, so that index 0 stays a valid answer.
    int openedAt = -1;
    for (size_t i = 0; i < loud.left.size(); ++i)
    {
        float l = loud.left[i], r = loud.right[i];
        applyReverbVariation (unit, l, r, 0.3f, 7);
        if (openedAt < 0 && unit.gateGain > 0.9f)
            openedAt = static_cast<int> (i);
    }
    ASSERT_GE (openedAt, 0);
    // The gate has about 220 samples to reach a gain of 0.9.
    EXPECT_LT (openedAt, static_cast<int> (0.005 * rate));

    float lastOut = 0.0f;
    for (int i = 0; i < static_cast<int> (2.0 * rate); ++i)
    {
        // Fresh zeros on each turn, because the call writes its output into l and r; reusing them
        // would feed the reverb back into itself.
        float l = 0.0f, r = 0.0f;
        applyReverbVariation (unit, l, r, 0.3f, 7);
        lastOut = std::abs (l) + std::abs (r);
    }
    EXPECT_LT (unit.gateGain, 1.0e-3f);
    EXPECT_LT (lastOut, 1.0e-5f);
}

TEST (ReverbVariation, NonLinearRowsScaleTheReverbInSevenSteps)
{
    for (int row : { 5, 6 })
    {
        // The lowest gain of the row. The seven steps divide the range from here up to 1 evenly,
        // at 0.075 apart for row 5.
        const float floorValue = row == 5 ? 0.55f : 0.75f;
        EffectsUnit unit;
        unit.prepare (44100.0);
        HallReverb plain;
        plain.prepare (44100.0);

        // A fading input, then silence, sweeps the follower through all the steps.
        auto input = noise (60000, 0.3f, 5);
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            const float fade = std::max (0.0f, 1.0f - static_cast<float> (i) / 30000.0f);
            input.left[i] *= fade;
            input.right[i] *= fade;
        }

        std::set<int> stepsSeen;
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            float l = input.left[i], r = input.right[i];
            applyReverbVariation (unit, l, r, 0.0f, row);
            // The plain reverb takes over the unit's settings before its own sample. Both then run
            // the same network on the same input, and the one difference left is the stepped gain.
            plain.setSettings (unit.reverb.getCurrentSettings());
            float pl = input.left[i], pr = input.right[i];
            plain.process (pl, pr, 1.0f);

            // The gain is found by division, and near a zero crossing rounding errors would swamp
            // the quotient.
            if (std::abs (pl) < 1.0e-3f)
                continue;
            const float gain = l / pl;
            // Turns gain = floor + (1 - floor) * step / 6 around. For row 5 a gain of 0.775 gives
            // 0.225 / 0.45 * 6 = 3. A result that is not close to a whole number means the gain
            // moved between steps.
            const float step = (gain - floorValue) / (1.0f - floorValue) * 6.0f;
            ASSERT_NEAR (step, std::round (step), 1.0e-3f) << "row " << row << " sample " << i;
            ASSERT_GE (std::round (step), 0.0f);
            ASSERT_LE (std::round (step), 6.0f);
            EXPECT_NEAR (r, pr * gain, 1.0e-5f);
            stepsSeen.insert (static_cast<int> (std::round (step)));
        }
        // Guards against a pass without evidence: a gain that never moved would satisfy every
        // check in the loop.
        EXPECT_GE (stepsSeen.size(), 4u) << "row " << row;
        EXPECT_TRUE (stepsSeen.count (6)) << "row " << row;
    }
}

//==============================================================================
// The lines side by side, at four and eight to a vector, against the line-by-line loop: the
// outputs must agree bit for bit, so any lane that steps apart shows at once.
struct ReverbLaneCase
{
    // Also becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    double rate;
    ReverbSettings from, to;
    float amplitude;
    bool nonFiniteInputs;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo (const ReverbLaneCase& c, std::ostream* os) { *os << c.name; }

class HallReverbLanes : public ::testing::TestWithParam<std::tuple<ReverbLaneCase, int>>
{
};

namespace
{
// Comparing bit patterns is stricter than comparing floats: 0 and -0 count as different, and a NaN
// equals one with the same bits, so both outputs can be judged exactly.
std::vector<std::uint32_t> bitsOf (const std::vector<float>& samples)
{
    std::vector<std::uint32_t> bits (samples.size());
    std::memcpy (bits.data(), samples.data(), samples.size() * sizeof (float));
    return bits;
}
} // namespace

TEST_P (HallReverbLanes, EveryWidthGivesTheLineByLineOutput)
{
    const auto& [c, width] = GetParam();
    // A width the processor lacks is skipped rather than failed, so the suite can run on any
    // machine.
    if (! HallReverb::laneWidthRuns (width))
        GTEST_SKIP() << "this processor does not run " << width << " lanes";

    HallReverb lanes, reference;
    ASSERT_TRUE (lanes.setLaneWidth (width));
    ASSERT_TRUE (reference.setLaneWidth (1));
    for (auto* r : { &lanes, &reference })
    {
        ASSERT_TRUE (r->prepare (c.rate));
        // Sets the starting point at once; the target set next then makes all settings glide while
        // the lines run, unless both are equal.
        ASSERT_TRUE (r->setSettings (c.from));
        ASSERT_TRUE (r->setTargetSettings (c.to));
    }

    auto input = noise (static_cast<int> (c.rate * 0.6), c.amplitude, 11);
    if (c.nonFiniteInputs)
        for (size_t i = 7; i < input.left.size(); i += 97)
        {
            input.left[i] = std::numeric_limits<float>::quiet_NaN();
            // One index beyond the left channel's, so the bad values do not fall on the same
            // sample. The last i must therefore stay below the final index: with about 13230
            // samples it is 13199.
            input.right[i + 1] = -std::numeric_limits<float>::infinity();
        }

    // The second pass starts with the delay lines, glide and modulation phase left by the first,
    // so a difference in hidden state can still come to light.
    for (float level : { 1.0f, 0.35f })
    {
        const auto out = runReverb (lanes, input, level);
        const auto expected = runReverb (reference, input, level);
        ASSERT_EQ (bitsOf (out.left), bitsOf (expected.left)) << "level " << level;
        ASSERT_EQ (bitsOf (out.right), bitsOf (expected.right)) << "level " << level;
    }
}

namespace
{
//                                   size    feedback damping modRate  modDepth
const ReverbSettings tinyRoom { 0.01f, 0.5f, 0.5f, 0.3f, 2.0f };          // delays held at 16 samples
const ReverbSettings enormous { 60.0f, 0.99f, 0.0f, 0.2f, 3.0e4f };        // held at the line length
const ReverbSettings racing { 1.0f, 0.9f, 0.3f, -9.0e5f, 40.0f };         // the phase steps many turns back
const ReverbSettings wildFeedback { 2.0f, 1.5f, -3.0f, 7.0f, 9.0f };       // gain and damping held in range

// Most cases push a limit: delays at their shortest or longest, a modulation phase running
// backwards, gains out of range, bad input or a very low rate. The two gliding cases use ordinary
// table rows.
const ReverbLaneCase reverbLaneCases[] = {
    { "SendRowsGliding", 48000.0, sendReverbRows[0], sendReverbRows[7], 0.5f, false },
    { "InsertRowsGliding", 44100.0, insertReverbRows[3], insertReverbRows[6], 0.8f, false },
    { "TinyRoom", 48000.0, tinyRoom, tinyRoom, 0.5f, false },
    { "Enormous", 32000.0, sendReverbRows[1], enormous, 0.5f, false },
    { "RacingModulation", 96000.0, racing, racing, 0.5f, false },
    { "WildFeedbackLoudInput", 48000.0, wildFeedback, wildFeedback, 3.0e38f, false },
    { "NonFiniteInputs", 22050.0, sendReverbRows[2], sendReverbRows[5], 0.9f, true },
    { "LowRate", 2000.0, sendReverbRows[4], sendReverbRows[3], 0.5f, false },
};
} // namespace

// Combines the eight cases with both widths into 16 tests with names such as TinyRoom_4. std::get
// is used because the commas of a structured binding would split the macro's arguments.
INSTANTIATE_TEST_SUITE_P (Cases, HallReverbLanes, ::testing::Combine (::testing::ValuesIn (reverbLaneCases), ::testing::Values (4, 8)),
                          [] (const auto& info)
                          { return std::string (std::get<0> (info.param).name) + "_" + std::to_string (std::get<1> (info.param)); });

TEST (HallReverbLanes, TheWidthIsTheWidestTheMachineRuns)
{
    HallReverb reverb;
    // The expected default depends on the machine: 8 where it runs, otherwise 4. Width 1 has to be
    // asked for.
    EXPECT_EQ (reverb.getLaneWidth(), HallReverb::laneWidthRuns (8) ? 8 : 4);
    // Only 1, 4 and 8 exist. Any other number is refused with false instead of being rounded to a
    // neighbour.
    for (int refused : { 0, 2, 3, 16, -1 })
        EXPECT_FALSE (reverb.setLaneWidth (refused)) << refused;
    EXPECT_TRUE (reverb.setLaneWidth (1));
    EXPECT_EQ (reverb.getLaneWidth(), 1);
}
