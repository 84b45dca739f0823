/*
 * Tests the insert effects from the bottom up: delay line and filter coefficients first, then
 * single effects called directly, then whole chains through EffectsUnit::process with an algorithm
 * number, an amount and a mix. Signals come from small generators with fixed seeds, so every run
 * sees the same input. The run helpers copy the signal but change the unit they are given, so
 * consecutive runs on one unit continue from its state; many tests rely on this by comparing a
 * used unit with a fresh or differently fed one. A parameterised suite repeats the general
 * guarantees for algorithms 0 to 40.
 */
#include <gtest/gtest.h>

#include "AllocationGuard.h"
#include "BiquadCoefficients.h"
#include "DelayLine.h"
#include "EffectProcessors.h"
#include "EffectsUnit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float floatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float floatInf = std::numeric_limits<float>::infinity();
constexpr double pi = 3.14159265358979323846;

// The length is taken from the left side alone, and loops index both sides by it, so left and
// right must stay equally long.
struct StereoSignal
{
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
};

StereoSignal silence (int length)
{
    return { std::vector<float> (static_cast<size_t> (length), 0.0f),
             std::vector<float> (static_cast<size_t> (length), 0.0f) };
}

// A noise burst of `burst` samples followed by silence up to `length`.
StereoSignal noiseBurst (int length, int burst, float amplitude, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> draw (-amplitude, amplitude);
    auto s = silence (length);
    // The smaller of burst and length bounds the loop, so a burst longer than the signal cannot
    // write past its end.
    for (size_t i = 0; i < static_cast<size_t> (std::min (burst, length)); ++i)
    {
        // Left and right take alternate draws, so the two sides differ and a mix-up of channels
        // shows in the result.
        s.left[i] = draw (generator);
        s.right[i] = draw (generator);
    }
    return s;
}

StereoSignal sine (int length, double frequency, double rate, float amplitude)
{
    auto s = silence (length);
    for (size_t i = 0; i < s.size(); ++i)
        s.left[i] = s.right[i] = amplitude * static_cast<float> (std::sin (2.0 * pi * frequency * static_cast<double> (i) / rate));
    return s;
}

// The signal is taken by value and processed in place, so the caller's input stays intact for
// comparison. The unit is taken by reference and keeps its delay lines, filters and followers for
// the next run.
StereoSignal runUnit (EffectsUnit& unit, StereoSignal s, int algorithm, float x, float mix)
{
    for (size_t i = 0; i < s.size(); ++i)
        unit.process (s.left[i], s.right[i], algorithm, x, mix);
    return s;
}

// Calls one effect directly, without the algorithm choice, output gain, clip and mix of
// EffectsUnit::process, so its raw output can be checked against a formula.
template <typename Processor>
StereoSignal runProcessor (EffectsUnit& unit, StereoSignal s, float x, Processor processor)
{
    for (size_t i = 0; i < s.size(); ++i)
        processor (unit, s.left[i], s.right[i], x);
    return s;
}

// Covers from up to but not including to. The divisor is at least 1, so an empty range gives 0
// instead of 0 / 0.
double rms (const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (v[i]) * v[i];
    return std::sqrt (sum / static_cast<double> (std::max<size_t> (1, to - from)));
}

// Hann-windowed power of one frequency.
double powerAt (const std::vector<float>& v, size_t from, double frequency, double rate)
{
    std::complex<double> acc;
    const size_t n = v.size() - from;
    for (size_t i = 0; i < n; ++i)
    {
        // The window fades to zero at both ends, which keeps a strong tone from leaking into the
        // reading of a close neighbour. The result is not normalised, so only powers taken over
        // equally long stretches can be compared.
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / static_cast<double> (n));
        acc += w * static_cast<double> (v[from + i]) * std::polar (1.0, -2.0 * pi * frequency * static_cast<double> (i) / rate);
    }
    return std::norm (acc);
}

// Magnitude response of a biquad at a frequency.
double magnitude (const BiquadCoefficients& c, double frequency, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / rate);
    const auto z2 = z1 * z1;
    return std::abs ((static_cast<double> (c.b0) + static_cast<double> (c.b1) * z1 + static_cast<double> (c.b2) * z2)
                     / (1.0 + static_cast<double> (c.a1) * z1 + static_cast<double> (c.a2) * z2));
}

// Exact equality is intended: a clamped argument and the limit itself must go through identical
// arithmetic. A NaN coefficient makes the result false.
bool sameCoefficients (const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}
} // namespace

//==============================================================================
TEST (DelayLine, UnsizedLineReadsZeroAndIgnoresWrites)
{
    DelayLine line;
    line.write (1.0f);
    EXPECT_EQ (line.getLength(), 0);
    EXPECT_EQ (line.getWriteIndex(), 0);
    EXPECT_EQ (line.read (0.0), 0.0f);
    EXPECT_EQ (line.read (1.0), 0.0f);
}

TEST (DelayLine, WriteFirstHearsTheInputAtDelayOneAndInterpolates)
{
    DelayLine line;
    line.setLength (8);
    for (int i = 1; i <= 5; ++i)
        line.write (static_cast<float> (i)); // 1..5, the newest is 5

    EXPECT_EQ (line.read (1.0), 5.0f);
    EXPECT_EQ (line.read (2.0), 4.0f);
    // A quarter of the way from the newest sample to the one before it: 0.75 x 5 + 0.25 x 4 =
    // 4.75.
    EXPECT_FLOAT_EQ (line.read (1.25), 4.75f);
    EXPECT_EQ (line.read (1.0 + 8.0), 5.0f);  // longer than the line: wraps
    EXPECT_EQ (line.read (2.0 - 16.0), 4.0f); // negative: wraps the other way
    EXPECT_EQ (line.read (6.0), 0.0f);        // not yet written

    line.clear();
    EXPECT_EQ (line.getWriteIndex(), 0);
    EXPECT_EQ (line.read (1.0), 0.0f);
}

TEST (DelayLine, HostileDelaysNeitherHangNorLeaveTheBuffer)
{
    DelayLine line;
    line.setLength (1000);
    // The line has no zeros left after this, so a zero or a wild value in a later read gives away
    // an index outside the stored samples.
    for (int i = 0; i < 1000; ++i)
        line.write (1.0f + static_cast<float> (i)); // every stored value lies in 1..1000
    // Moves the write position to 437, away from the buffer's start, so that wrapping is tested
    // with samples on both sides of it.
    for (int i = 0; i < 437; ++i)
        line.write (1.0f + static_cast<float> (i));

    // The tiny values aim at rounding: -1.0e-300 plus a length of 1000 is exactly 1000 in double,
    // one past the last index. The huge ones would keep a wrap by repeated subtraction busy
    // practically forever.
    const double delays[] = { 1.0e12,  -1.0e12, 1.0e300, -1.0e300, 3000.25, -0.5, -1.0e-300, 999.9999999999,
                              1.0e-13, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest() };
    for (double delay : delays)
    {
        const float v = line.read (delay);
        EXPECT_GE (v, 1.0f) << delay;
        EXPECT_LE (v, 1000.0f) << delay;
    }
    EXPECT_EQ (line.read (1.0e12), line.read (0.0)); // a whole number of lines
    EXPECT_EQ (line.read (3000.25), line.read (0.25));

    // These have no position to wrap to, so the read gives silence. Zero lies outside the stored 1
    // .. 1000 and cannot come from a sample.
    for (double delay : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity() })
        EXPECT_EQ (line.read (delay), 0.0f) << delay;
}

// A stored NaN would return with every read and circulate through any feedback path, so it must be
// replaced on the way in. Four writes fill the line of four, which puts the first one at delay 4.
TEST (DelayLine, NonFiniteWritesStoreSilence)
{
    DelayLine line;
    line.setLength (4);
    line.write (floatNaN);
    line.write (floatInf);
    line.write (-floatInf);
    line.write (0.5f);
    EXPECT_EQ (line.read (4.0), 0.0f);
    EXPECT_EQ (line.read (3.0), 0.0f);
    EXPECT_EQ (line.read (2.0), 0.0f);
    EXPECT_EQ (line.read (1.0), 0.5f);
}

//==============================================================================
TEST (BiquadCoefficients, FrequencyAndQAreClamped)
{
    const double rate = 44100.0;
    BiquadCoefficients a, b;

    // The lowest frequency is 20 Hz, so 10 Hz must give the same filter.
    a.setLowPass (10.0f, 0.7f, rate);
    b.setLowPass (20.0f, 0.7f, rate);
    EXPECT_TRUE (sameCoefficients (a, b));

    // The upper limit is 0.45 of the sample rate: 0.45 x 44100 = 19845 Hz, safely below half the
    // rate, where the design formulas break down.
    a.setLowPass (30000.0f, 0.7f, rate);
    b.setLowPass (19845.0f, 0.7f, rate);
    EXPECT_TRUE (sameCoefficients (a, b));

    a.setBandPass (1000.0f, 0.0f, rate);
    b.setBandPass (1000.0f, 0.05f, rate);
    EXPECT_TRUE (sameCoefficients (a, b));

    // NaN ends at the lower limits, 20 Hz and a Q of 0.05, and so never enters the coefficients.
    a.setHighPass (floatNaN, floatNaN, rate);
    b.setHighPass (20.0f, 0.05f, rate);
    EXPECT_TRUE (sameCoefficients (a, b));
}

TEST (BiquadCoefficients, ResponsesHaveTheirCookbookShapes)
{
    const double rate = 48000.0;
    BiquadCoefficients c;

    // With a Q of 0.7071 the gain at the cutoff is 0.7071, about -3 dB. A second-order slope falls
    // a hundredfold per decade, so 10 kHz sits near 0.01, under the limit of 0.02.
    c.setLowPass (1000.0f, 0.7071f, rate);
    EXPECT_NEAR (magnitude (c, 1.0, rate), 1.0, 1.0e-4);
    EXPECT_NEAR (magnitude (c, 1000.0, rate), 0.7071, 1.0e-3);
    EXPECT_LT (magnitude (c, 10000.0, rate), 0.02);

    c.setHighPass (1000.0f, 0.7071f, rate);
    EXPECT_LT (magnitude (c, 10.0, rate), 1.0e-3);
    EXPECT_NEAR (magnitude (c, 1000.0, rate), 0.7071, 1.0e-3);
    EXPECT_NEAR (magnitude (c, 20000.0, rate), 1.0, 0.01);

    // The band-pass peaks at 1 whatever its Q. A decade below the centre, a Q of 4 leaves about 1
    // / (4 x 9.9) = 0.025.
    c.setBandPass (2000.0f, 4.0f, rate);
    EXPECT_NEAR (magnitude (c, 2000.0, rate), 1.0, 1.0e-3);
    EXPECT_LT (magnitude (c, 200.0, rate), 0.05);

    // A boost of 6 dB is a factor of about 1.995 at the centre, while frequencies far from it must
    // stay at 1.
    c.setPeaking (3000.0f, 1.2f, 6.0f, rate);
    EXPECT_NEAR (magnitude (c, 3000.0, rate), std::pow (10.0, 6.0 / 20.0), 5.0e-3);
    EXPECT_NEAR (magnitude (c, 20.0, rate), 1.0, 5.0e-3);
}

TEST (EffectFilter, NonFiniteOutputClearsTheMemory)
{
    EffectsUnit::Filter filter;
    filter.setLowPass (500.0f, 0.7f, 44100.0);
    // Puts something into the memory first, so the zeros checked below prove that it was cleared.
    filter.process (0.5f);
    EXPECT_EQ (filter.process (floatNaN), 0.0f);
    EXPECT_EQ (filter.x1, 0.0f);
    EXPECT_EQ (filter.y1, 0.0f);
    EXPECT_EQ (filter.process (floatInf), 0.0f);

    EffectsUnit::Filter fresh;
    fresh.setLowPass (500.0f, 0.7f, 44100.0);
    // Exact equality with a new filter shows that nothing of the bad samples is left in either the
    // input or the output history.
    EXPECT_EQ (filter.process (0.25f), fresh.process (0.25f));
}

//==============================================================================
TEST (EffectProcessors, ParametricEqIsFlatAtHalfAmountAndCompensatesItsBoost)
{
    const double rate = 44100.0;
    EffectsUnit flat;
    flat.prepare (rate);
    const auto input = noiseBurst (4000, 4000, 0.5f, 1);
    const auto out = runProcessor (flat, input, 0.5f, ParametricEqEffect::process);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (out.left[i], input.left[i], 1.0e-5f) << i;

    // At x = 1: +6 dB at 6 kHz, the output scaled by 10^(-6/40).
    EffectsUnit boosted;
    boosted.prepare (rate);
    const auto tone = sine (8820, 6000.0, rate, 0.1f);
    const auto boostedTone = runProcessor (boosted, tone, 1.0f, ParametricEqEffect::process);
    // Measures only the second half, after the filter has settled. The expected gain is 1.995 x
    // 0.708 = 1.41, so half of the boost in decibels remains.
    const double gain = rms (boostedTone.left, 4410, 8820) / rms (tone.left, 4410, 8820);
    EXPECT_NEAR (gain, std::pow (10.0, 6.0 / 20.0) * std::pow (10.0, -6.0 / 40.0), 0.01);
}

// A constant input of 1 turns the output into the two gains themselves. Below 0.5 both sides must
// move together; above it they must move against each other with a sum of 1.
TEST (EffectProcessors, TremoloBecomesAutoPanFromHalfAmount)
{
    for (float x : { 0.49f, 0.51f })
    {
        EffectsUnit unit;
        unit.prepare (44100.0);
        auto ones = silence (4410);
        std::fill (ones.left.begin(), ones.left.end(), 1.0f);
        std::fill (ones.right.begin(), ones.right.end(), 1.0f);
        const auto out = runProcessor (unit, ones, x, TremoloEffect::process);

        float spread = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
        {
            spread = std::max (spread, std::abs (out.left[i] - out.right[i]));
            if (x > 0.5f)
                ASSERT_NEAR (out.left[i] + out.right[i], 1.0f, 1.0e-6f) << i;
        }
        if (x < 0.5f)
            EXPECT_EQ (spread, 0.0f);
        else
            EXPECT_GT (spread, 0.9f);
    }
}

TEST (EffectProcessors, CompressorAppliesMakeUpBelowThresholdAndReducesAbove)
{
    EffectsUnit unit;
    unit.prepare (44100.0);
    const float x = 0.6f; // threshold 0.15, ratio 6.8, make-up 1.9

    float l = 0.01f, r = -0.01f;
    for (int i = 0; i < 1000; ++i)
    {
        // The effect overwrites its arguments, so the input has to be set again before every call.
        l = 0.01f, r = -0.01f;
        CompressorEffect::process (unit, l, r, x);
    }
    EXPECT_FLOAT_EQ (l, 0.01f * 1.9f);
    EXPECT_FLOAT_EQ (r, -0.01f * 1.9f);

    // One second of loud input lets the follower settle; the steady gain can then be compared with
    // the formula.
    for (int i = 0; i < 44100; ++i)
    {
        l = 1.0f, r = 0.5f;
        CompressorEffect::process (unit, l, r, x);
    }
    // The follower has reached 1: gain (1 / 0.15)^(1 / 6.8 - 1).
    EXPECT_NEAR (l, 1.9f * 0.19826f, 1.0e-3f);
    // Both sides get the same gain, so the stereo balance survives. The follower reaches 1
    // although the right side is only 0.5, so the louder side sets the level.
    EXPECT_NEAR (r, 0.5f * l, 1.0e-6f);
}

TEST (EffectProcessors, DoublerEchoesAcrossSides)
{
    const double rate = 44100.0;
    EffectsUnit unit;
    unit.prepare (rate);
    auto input = silence (4000);
    input.left[0] = 1.0f;
    const auto out = runProcessor (unit, input, 0.0f, DoublerEffect::process);

    const int d = 1323; // 30 ms
    EXPECT_NEAR (out.left[static_cast<size_t> (d)], 0.8f, 1.0e-3f);
    // The range starts at 1 to leave out the direct impulse and stops just short of the echo.
    EXPECT_NEAR (rms (out.left, 1, static_cast<size_t> (d) - 1), 0.0, 1.0e-9);
    EXPECT_NEAR (rms (out.right, 0, 2670), 0.0, 1.0e-9);
    // The left echo enters the right line with g = 0.15 and returns 1.02 d later.
    EXPECT_NEAR (out.right[2672] + out.right[2673], 0.8f * 0.15f, 1.0e-3f);
}

TEST (EffectProcessors, VowelTableInterpolates)
{
    const auto last = vowelFormants (1.0f);
    EXPECT_NEAR (last[0], 300.0f, 0.2f);
    EXPECT_NEAR (last[1], 870.0f, 0.2f);
    EXPECT_NEAR (last[2], 2240.0f, 0.2f);

    // An amount of 0.125 lies between two table entries, so every formant must be blended: the
    // first has dropped from 730 to 630 while the second has risen from 1090 to 1465.
    const auto between = vowelFormants (0.125f);
    EXPECT_FLOAT_EQ (between[0], 630.0f);
    EXPECT_FLOAT_EQ (between[1], 1465.0f);
    EXPECT_FLOAT_EQ (between[2], 2460.0f);

    // A negative or NaN amount must give exactly the first vowel and not index the table with it.
    for (float x : { 0.0f, -3.0f, floatNaN })
    {
        const auto first = vowelFormants (x);
        EXPECT_EQ (first[0], 730.0f) << x;
        EXPECT_EQ (first[1], 1090.0f) << x;
        EXPECT_EQ (first[2], 2440.0f) << x;
    }
}

//==============================================================================
TEST (InsertChain, AmountAlgorithmAndClipRules)
{
    EXPECT_EQ (EffectsUnit::amountFor (0.8f, 1.0f), 1.0f);
    EXPECT_EQ (EffectsUnit::amountFor (0.0f, 0.0f), 0.0f);
    // The second argument counts half: 0.35 + 0.5 x 0.3 = 0.5. In the same way 0.8 + 0.5 exceeds
    // the range and is held at 1.
    EXPECT_FLOAT_EQ (EffectsUnit::amountFor (0.35f, 0.3f), 0.5f);
    EXPECT_EQ (EffectsUnit::amountFor (-1.0f, 0.5f), 0.0f);
    EXPECT_EQ (EffectsUnit::amountFor (floatNaN, 0.0f), 0.0f);

    // The choice truncates and does not round, so 23.9 is still 23. Values outside 0 .. 40 go to
    // the nearest end, and NaN to 0.
    EXPECT_EQ (EffectsUnit::algorithmFor (23.0f), 23);
    EXPECT_EQ (EffectsUnit::algorithmFor (23.9f), 23);
    EXPECT_EQ (EffectsUnit::algorithmFor (-2.0f), 0);
    EXPECT_EQ (EffectsUnit::algorithmFor (99.0f), 40);
    EXPECT_EQ (EffectsUnit::algorithmFor (floatNaN), 0);

    EXPECT_EQ (EffectsUnit::clip (3.0f), 1.0f);
    EXPECT_EQ (EffectsUnit::clip (-2.5f), -1.0f);
    EXPECT_EQ (EffectsUnit::clip (0.5f), 0.5f);
    EXPECT_EQ (EffectsUnit::clip (-1.0f), -1.0f);
    // Overshooting values may miss 1 by a few float steps, so the tolerance is 3.0e-7; other tests
    // allow the same margin above 1.
    for (float v : { 1.0000001f, 1.7f, 123.456f, 1.0e30f, -7.25f })
        EXPECT_NEAR (std::abs (EffectsUnit::clip (v)), 1.0f, 3.0e-7f) << v;
}

TEST (InsertChain, OutOfRangeAlgorithmRunsTheNearestOne)
{
    const auto input = noiseBurst (3000, 3000, 0.5f, 2);
    // 41 is the first number past the end and -1 the last before the start, the two places where a
    // wrong bound check would show.
    const std::pair<int, int> cases[] = { { 41, 40 }, { 1000, 40 }, { -1, 0 } };
    for (const auto& [asked, used] : cases)
    {
        EffectsUnit a, b;
        a.prepare (44100.0);
        b.prepare (44100.0);
        EXPECT_EQ (runUnit (a, input, asked, 0.4f, 1.0f).left, runUnit (b, input, used, 0.4f, 1.0f).left) << asked;
    }
}

TEST (InsertChain, MixAtOrBelowThresholdPassesBitExactAndFreezesState)
{
    const auto input = noiseBurst (3000, 3000, 0.7f, 3);
    for (int algorithm = 0; algorithm < EffectsUnit::numAlgorithms; ++algorithm)
        for (float mix : { 0.0f, 1.0e-4f, -0.5f, floatNaN })
        {
            EffectsUnit unit, fresh;
            unit.prepare (44100.0);
            fresh.prepare (44100.0);

            const auto passed = runUnit (unit, input, algorithm, 0.6f, mix);
            ASSERT_EQ (passed.left, input.left) << algorithm << " mix " << mix;
            ASSERT_EQ (passed.right, input.right) << algorithm << " mix " << mix;

            // Nothing moved: the unit now behaves exactly like a fresh one.
            ASSERT_EQ (runUnit (unit, input, algorithm, 0.6f, 1.0f).left, runUnit (fresh, input, algorithm, 0.6f, 1.0f).left)
                << algorithm << " mix " << mix;
        }
}

TEST (InsertChain, MixBlendsDryWithGainedWet)
{
    // Algorithm 0 at x = 0.5 is a flat EQ: wet = 0.9 x input.
    const auto input = noiseBurst (2000, 2000, 0.5f, 4);
    // At a mix of 0.5 the factor is 0.5 + 0.9 x 0.5 = 0.95.
    for (float mix : { 1.0f, 0.5f })
    {
        EffectsUnit unit;
        unit.prepare (44100.0);
        const auto out = runUnit (unit, input, 0, 0.5f, mix);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (out.left[i], input.left[i] * (1.0f - mix + 0.9f * mix), 1.0e-5f) << i;
    }

    // For a stateful algorithm the blend is exactly dry x (1 - mix) + wet x mix.
    EffectsUnit wetUnit, mixedUnit;
    wetUnit.prepare (44100.0);
    mixedUnit.prepare (44100.0);
    // Two units are needed because each run advances the state. Both hear the same input, and the
    // mix must not influence what the chain stores, so their wet signals are identical.
    const auto wet = runUnit (wetUnit, input, 12, 0.3f, 1.0f);
    const auto mixed = runUnit (mixedUnit, input, 12, 0.3f, 0.3f);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_FLOAT_EQ (mixed.right[i], input.right[i] * (1.0f - 0.3f) + wet.right[i] * 0.3f) << i;

    // Wet values beyond +-1 after the gain leave the clip at +-1.
    EffectsUnit loud;
    loud.prepare (44100.0);
    // After the gain of 0.9 these are 3.15 and -2.7, both beyond the clip.
    float l = 3.5f, r = -3.0f;
    loud.process (l, r, 0, 0.5f, 1.0f);
    EXPECT_NEAR (l, 1.0f, 3.0e-7f);
    EXPECT_NEAR (r, -1.0f, 3.0e-7f);
}

TEST (InsertChain, UnpreparedDelaysAreSilentOnTheirWetPath)
{
    struct Case
    {
        int algorithm;
        float dryShare; // what remains of the input with every delay line empty
    };
    const Case cases[] = { { 23, 0.7f * 1.0f }, { 9, 0.9f * 0.5f }, { 19, 0.75f * 0.5f }, { 1, 0.85f } };
    const auto input = noiseBurst (500, 500, 0.5f, 5);
    for (const auto& c : cases)
    {
        // Deliberately not prepared: the delay lines have no length and read zero, so only the
        // direct share times the output gain is left. For algorithm 9 that is 0.9 x 0.5 = 0.45 of
        // the input.
        EffectsUnit unit;
        const auto out = runUnit (unit, input, c.algorithm, 0.5f, 1.0f);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_FLOAT_EQ (out.left[i], input.left[i] * c.dryShare) << c.algorithm << " at " << i;
    }
}

//==============================================================================
struct AlgorithmCase
{
    int algorithm;
    bool rings; // has a reverb or a long delay, so it sounds on after the burst
};

// Holds no unit of its own; every test builds fresh ones, so no state passes from one algorithm to
// another.
class EveryAlgorithm : public ::testing::TestWithParam<AlgorithmCase>
{
};

TEST_P (EveryAlgorithm, StaysFiniteInsideTheClipAndShapesTheSignal)
{
    const auto c = GetParam();
    const double rate = 44100.0;
    const int burst = static_cast<int> (0.1 * rate);
    const auto input = noiseBurst (static_cast<int> (0.8 * rate), burst, 0.6f, 6);
    const float gain = EffectsUnit::insertGains[static_cast<size_t> (c.algorithm)];

    for (float x : { 0.0f, 0.35f, 1.0f })
    {
        EffectsUnit unit;
        unit.prepare (rate);
        const auto out = runUnit (unit, input, c.algorithm, x, 1.0f);

        float change = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "x " << x << " at " << i;
            ASSERT_LE (std::abs (out.left[i]), 1.0f + 3.0e-7f) << "x " << x << " at " << i;
            ASSERT_LE (std::abs (out.right[i]), 1.0f + 3.0e-7f) << "x " << x << " at " << i;
            // The reference is the input with only the output gain and clip applied. A chain whose
            // processing were skipped would match it and leave the change at 0.
            change = std::max ({ change, std::abs (out.left[i] - EffectsUnit::clip (gain * input.left[i])),
                                 std::abs (out.right[i] - EffectsUnit::clip (gain * input.right[i])) });
        }

        // Every chain differs from plain gain at these amounts (the EQ is flat only at 0.5).
        EXPECT_GT (change, 0.01f) << "x " << x;

        if (c.rings)
        {
            // Starts listening 60 ms after the burst. A modulation line holds about 50 ms, so one
            // pass through it has ended by then, and what still sounds comes from a reverb, a long
            // delay or feedback.
            const auto from = static_cast<size_t> (burst + static_cast<int> (0.06 * rate));
            const auto to = out.size();
            EXPECT_GT (rms (out.left, from, to) + rms (out.right, from, to), 1.0e-4) << "x " << x;
        }
    }
}

// The list must name every algorithm: a new one is tested by this suite only once it has a line
// here. The generated names, such as Algorithm23, must be unique and show which chain failed.
INSTANTIATE_TEST_SUITE_P (
    Algorithms, EveryAlgorithm,
    ::testing::Values (AlgorithmCase { 0, false }, AlgorithmCase { 1, true }, AlgorithmCase { 2, true },
                       AlgorithmCase { 3, true }, AlgorithmCase { 4, true }, AlgorithmCase { 5, true },
                       AlgorithmCase { 6, true }, AlgorithmCase { 7, true }, AlgorithmCase { 8, true },
                       AlgorithmCase { 9, false }, AlgorithmCase { 10, false }, AlgorithmCase { 11, true },
                       AlgorithmCase { 12, true }, AlgorithmCase { 13, true }, AlgorithmCase { 14, true },
                       AlgorithmCase { 15, true }, AlgorithmCase { 16, true }, AlgorithmCase { 17, true },
                       AlgorithmCase { 18, true }, AlgorithmCase { 19, true }, AlgorithmCase { 20, true },
                       AlgorithmCase { 21, true }, AlgorithmCase { 22, true }, AlgorithmCase { 23, true },
                       AlgorithmCase { 24, false }, AlgorithmCase { 25, false }, AlgorithmCase { 26, false },
                       AlgorithmCase { 27, false }, AlgorithmCase { 28, true }, AlgorithmCase { 29, true },
                       AlgorithmCase { 30, false }, AlgorithmCase { 31, false }, AlgorithmCase { 32, false },
                       AlgorithmCase { 33, false }, AlgorithmCase { 34, false }, AlgorithmCase { 35, false },
                       AlgorithmCase { 36, true }, AlgorithmCase { 37, true }, AlgorithmCase { 38, false },
                       AlgorithmCase { 39, true }, AlgorithmCase { 40, false }),
    [] (const ::testing::TestParamInfo<AlgorithmCase>& info) { return "Algorithm" + std::to_string (info.param.algorithm); });

TEST_P (EveryAlgorithm, NonFiniteInputCountsAsSilenceAndHugeInputStaysFinite)
{
    const auto c = GetParam();
    const double rate = 44100.0;
    auto input = noiseBurst (6000, 6000, 0.5f, 7);
    auto zeroed = input;
    for (size_t i : { 10u, 11u, 700u, 3001u })
    {
        // Both sides are non-finite at each chosen position, with NaN and both infinities
        // represented, so the reference can simply hold zeros there.
        input.left[i] = i == 700u ? floatInf : floatNaN;
        input.right[i] = i == 3001u ? -floatInf : floatNaN;
        zeroed.left[i] = zeroed.right[i] = 0.0f;
    }

    EffectsUnit unit, reference;
    unit.prepare (rate);
    reference.prepare (rate);
    const auto out = runUnit (unit, input, c.algorithm, 0.35f, 1.0f);
    const auto expected = runUnit (reference, zeroed, c.algorithm, 0.35f, 1.0f);
    // Exact comparison also catches a NaN that slips through, since NaN never equals anything.
    ASSERT_EQ (out.left, expected.left);
    ASSERT_EQ (out.right, expected.right);

    // The largest finite samples overflow inside some chains; nothing non-finite may stay.
    auto huge = noiseBurst (static_cast<int> (rate), 2000, 0.5f, 8);
    for (size_t i = 0; i < 2000; i += 97)
    {
        // Opposite signs make a difference of the two sides overflow to infinity as well. The
        // peaks lie 97 samples apart within noise, followed by silence up to one second.
        huge.left[i] = std::numeric_limits<float>::max();
        huge.right[i] = -std::numeric_limits<float>::max();
    }
    const auto after = runUnit (unit, huge, c.algorithm, 1.0f, 1.0f);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_TRUE (std::isfinite (after.left[i]) && std::isfinite (after.right[i])) << i;
    // Internal state is checked directly because a non-finite follower or feedback value could
    // stay hidden behind the guarded output and spoil later sound.
    for (float state : { unit.follower, unit.reverbFollower, unit.compFollower, unit.gateGain, unit.feedback[0],
                         unit.feedback[1], unit.phaserState[0][5], unit.phaserState[1][5] })
        EXPECT_TRUE (std::isfinite (state));
    for (const auto& filter : unit.filters)
        EXPECT_TRUE (std::isfinite (filter.y1) && std::isfinite (filter.y2));

    // And ordinary input afterwards comes out ordinary.
    const auto normal = runUnit (unit, noiseBurst (4000, 4000, 0.5f, 9), c.algorithm, 0.35f, 1.0f);
    for (size_t i = 0; i < normal.size(); ++i)
        ASSERT_TRUE (std::isfinite (normal.left[i]) && std::isfinite (normal.right[i])) << i;
}

TEST_P (EveryAlgorithm, PerSampleProcessingDoesNotAllocate)
{
    const auto c = GetParam();
    EffectsUnit unit;
    unit.prepare (48000.0);
    auto s = noiseBurst (2048, 2048, 0.5f, 10);
    // The signal and the unit's lines are created beforehand, so the guard sees only the
    // processing loop. Allocating on the audio thread could block it. The mix of 0.8 makes the
    // blend of dry and wet run too.
    EXPECT_NO_ALLOCATION (for (size_t i = 0; i < s.size(); ++i) unit.process (s.left[i], s.right[i], c.algorithm, 0.7f, 0.8f));
}

//==============================================================================
TEST (InsertChain, MultiTapDelayRepeatsAtQuarterTimes)
{
    // At x = 0, T = 50 ms: left taps at 12.5 and 37.5 ms, right taps at 25 and 50 ms.
    const double rate = 48000.0;
    // At 48 kHz T is 2400 samples, which puts the taps at 600, 1200, 1800 and 2400; 2600 samples
    // of input cover them all.
    EffectsUnit unit;
    unit.prepare (rate);
    auto input = silence (2600);
    input.left[0] = input.right[0] = 1.0f;
    const auto out = runUnit (unit, input, 23, 0.0f, 1.0f);

    const float g = 0.7f * 0.7f; // output gain x tap share
    EXPECT_NEAR (out.left[0], 0.7f, 1.0e-6f);
    EXPECT_NEAR (out.left[600], g * 0.85f, 1.0e-4f);
    EXPECT_NEAR (out.right[1200], g * 0.65f, 1.0e-4f);
    // 37.5 ms also carries the right tap fed back (f = 0.1) through the first left tap.
    EXPECT_NEAR (out.left[1800], g * (0.5f + 0.85f * 0.1f * 0.65f), 1.0e-4f);
    EXPECT_NEAR (out.right[2400], g * 0.38f, 1.0e-4f);

    EXPECT_LT (rms (out.left, 1, 599) + rms (out.right, 1, 1199), 1.0e-9);
    EXPECT_LT (rms (out.left, 602, 1799), 1.0e-9);
}

TEST (InsertChain, PitchDetuneRaisesLeftAndLowersRight)
{
    const double rate = 44100.0;
    const double tone = 1000.0;
    // A shift of 25 cents is a factor of about 1.0145, so the two targets are near 1014.5 and
    // 985.7 Hz.
    const double up = tone * std::pow (2.0, 25.0 / 1200.0);
    const double down = tone / std::pow (2.0, 25.0 / 1200.0);

    EffectsUnit unit;
    unit.prepare (rate);
    const auto out = runUnit (unit, sine (static_cast<int> (1.5 * rate), tone, rate, 0.4f), 30, 1.0f, 1.0f);

    // Skips the first 0.1 s, while the delay lines fill. The remaining 1.4 s resolve about 1.4 Hz,
    // far finer than the 29 Hz between the targets.
    const auto from = static_cast<size_t> (0.1 * rate);
    EXPECT_GT (powerAt (out.left, from, up, rate), 20.0 * powerAt (out.left, from, down, rate));
    EXPECT_GT (powerAt (out.right, from, down, rate), 20.0 * powerAt (out.right, from, up, rate));
}

TEST (InsertChain, ChatterBoxDrawsOnItsSchedule)
{
    struct Case
    {
        double rate;
        float x;
        int period;
    };
    // The periods match 24 draws per second at full amount, 44100 / 24 = 1837.5 cut to 1837, and 4
    // per second at zero. At a rate of 200 the division gives only 8, so the lower limit of 16
    // samples applies.
    const Case cases[] = { { 44100.0, 1.0f, 1837 }, { 44100.0, 0.0f, 11025 }, { 200.0, 1.0f, 16 } };
    for (const auto& c : cases)
    {
        EffectsUnit unit;
        unit.prepare (c.rate);
        std::vector<int> draws;
        for (int i = 0; i < 3 * c.period + 5; ++i)
        {
            const int before = unit.chatterCountdown;
            float l = 0.1f, r = 0.1f;
            unit.process (l, r, 31, c.x, 1.0f);
            // The counter falls between draws and rises only when a draw reloads it, so a rise
            // marks the sample of the draw. A prepared unit starts at zero and therefore draws on
            // sample 0.
            if (unit.chatterCountdown > before)
                draws.push_back (i);
            EXPECT_TRUE (unit.chatterGain == 1.0f || unit.chatterGain == 0.15f);
            EXPECT_LT (unit.chatterVowel, 1.0f);
        }
        EXPECT_EQ (draws, (std::vector<int> { 0, c.period, 2 * c.period, 3 * c.period })) << c.rate << " " << c.x;
    }
}

TEST (InsertChain, PrepareResizesAndClearsTheLinesForANewRate)
{
    EffectsUnit unit;
    ASSERT_TRUE (unit.prepare (44100.0));
    // Each length is a time plus 8 spare samples: 1.2 s for the long delay (52920 + 8), 50 ms for
    // the modulation delay (2205 + 8) and 100 ms for the pitch delay (4410 + 8).
    EXPECT_EQ (unit.longDelay[0].getLength(), 52928);
    EXPECT_EQ (unit.modDelay[1].getLength(), 2213);
    EXPECT_EQ (unit.pitchDelay[0].getLength(), 4418);
    EXPECT_EQ (unit.reverb.getLineLength(), 28630);

    // Fills the long delays and then moves the chatter state, so that the checks after the second
    // prepare have something to find if it is not reset.
    runUnit (unit, noiseBurst (20000, 20000, 0.5f, 11), 23, 0.5f, 1.0f);
    runUnit (unit, noiseBurst (2000, 2000, 0.5f, 12), 31, 0.5f, 1.0f);
    ASSERT_TRUE (unit.prepare (96000.0));
    EXPECT_EQ (unit.sampleRate, 96000.0);
    EXPECT_EQ (unit.longDelay[1].getLength(), 8 + 115200);
    EXPECT_EQ (unit.modDelay[0].getLength(), 8 + 4800);
    EXPECT_EQ (unit.pitchDelay[1].getLength(), 8 + 9600);
    EXPECT_EQ (unit.reverb.getLineLength(), 61721);
    EXPECT_EQ (unit.chatterCountdown, 0);
    EXPECT_EQ (unit.chatterGain, 1.0f);

    // The echoes of the earlier input are gone.
    const auto out = runUnit (unit, silence (40000), 23, 0.5f, 1.0f);
    // Exactly zero, not just quiet: even a small remainder of the old sound would show up here.
    EXPECT_EQ (rms (out.left, 0, out.size()) + rms (out.right, 0, out.size()), 0.0);

    for (double rate : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 5.0e7 })
    {
        // A refused rate must leave the unit as it was, still usable at 96 kHz with its lines at
        // their old lengths.
        EXPECT_FALSE (unit.prepare (rate)) << rate;
        EXPECT_EQ (unit.sampleRate, 96000.0);
        EXPECT_EQ (unit.longDelay[0].getLength(), 8 + 115200);
    }
}
