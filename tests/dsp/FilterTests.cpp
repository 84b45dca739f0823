/*
 * Checks a cascaded pair of second-order filter stages from three sides: exact coefficient
 * comparison against fresh filters or hand-set stages, the analytic frequency response, and the
 * output of real samples. The helpers build a filter for a type, frequency and Q, copy out its
 * coefficients and evaluate its gain. Later tests hold other routes to the same result against the
 * cached filter: an uncached stage pair and a four-lane version that must agree bit for bit.
 * Throughout, setCoefficients comes before processing, and left and right share coefficients but
 * not history.
 */
#include "FourPoleFilter.h"
#include "VoiceFilterLanes.h"

#include "AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <utility>
#include <limits>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Coefficients
{
    float b0, b1, b2, a1, a2;
    // Exact on purpose: equal settings must run the same arithmetic and so give the same floats. A
    // NaN never equals itself, so a true result also shows that no coefficient is NaN.
    bool operator== (const Coefficients& o) const
    {
        return b0 == o.b0 && b1 == o.b1 && b2 == o.b2 && a1 == o.a1 && a2 == o.a2;
    }
};

Coefficients coefficientsOf (const BiquadStage& s) { return { s.b0, s.b1, s.b2, s.a1, s.a2 }; }

bool allFinite (const BiquadStage& s)
{
    return std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.b2) && std::isfinite (s.a1)
        && std::isfinite (s.a2);
}

// Evaluates the transfer function on the unit circle, where z1 stands for a delay of one sample.
// The leading 1.0 in the denominator means the coefficients are already normalised, and that a1
// and a2 are subtracted in the recursion. At 0 Hz z1 is 1, so the gain is the sum of the b terms
// over 1 + a1 + a2.
std::complex<double> stageResponse (const BiquadStage& s, double frequency)
{
    const auto z1 = std::polar (1.0, -2.0 * M_PI * frequency / sampleRate);
    const auto z2 = z1 * z1;
    return (double (s.b0) + double (s.b1) * z1 + double (s.b2) * z2) / (1.0 + double (s.a1) * z1 + double (s.a2) * z2);
}

// The stages run in series, so their complex responses multiply before the magnitude is taken.
double filterGain (const FourPoleFilter& f, double frequency)
{
    return std::abs (stageResponse (f.stage1, frequency) * stageResponse (f.stage2, frequency));
}

// Starts from a new filter each time, so the result depends on these arguments alone and not on an
// earlier cached setting or history.
FourPoleFilter makeFilter (int type, float frequency, float q)
{
    FourPoleFilter f;
    f.setCoefficients (type, frequency, q, sampleRate);
    return f;
}

// Peak output over the second half of a sine burst, i.e. the settled gain at that frequency.
float measuredSineGain (FourPoleFilter& f, double frequency, bool right = false)
{
    // The first 4096 samples let the start-up transient die away. At 1000 Hz a period is 44.1
    // samples, so a sample lands within half a step of the crest and reads at least cos(0.071),
    // about 0.997 of the true peak, inside the 0.01 tolerance of the callers.
    const int length = 8192;
    float peak = 0.0f;
    for (int n = 0; n < length; ++n)
    {
        const auto x = (float) std::sin (2.0 * M_PI * frequency * n / sampleRate);
        const float y = right ? f.processRight (x) : f.processLeft (x);
        if (n >= length / 2)
            peak = std::max (peak, std::abs (y));
    }
    return peak;
}
} // namespace

TEST (FourPoleFilter, FreshFilterPassesSignalUnchanged)
{
    FourPoleFilter f;
    for (float x : { 0.5f, -1.0f, 0.25f, 3.0f, 0.0f })
    {
        EXPECT_EQ (f.processLeft (x), x);
        // The opposite sign on the right would expose a channel mix-up. For x = 0 the input is
        // -0.0f, which EXPECT_EQ treats as equal to 0.
        EXPECT_EQ (f.processRight (-x), -x);
    }
}

TEST (FourPoleFilter, CacheSkipsSmallMovesAndRecomputesOnRealChanges)
{
    struct Case
    {
        const char* what;
        int type;
        float frequency, q;
        bool recomputes;
    };
    // The pairs bracket the tolerances: a frequency move of 0.1 % is ignored and one of 0.2 % is
    // not, while for Q the limit lies between 0.001 and 0.003. A change of type has no tolerance.
    const Case cases[] = {
        { "same setting", 0, 1000.0f, 0.707f, false },
        { "frequency +0.1 %", 0, 1001.0f, 0.707f, false },
        { "frequency -0.1 %", 0, 999.0f, 0.707f, false },
        { "frequency +0.2 %", 0, 1002.0f, 0.707f, true },
        { "frequency -0.2 %", 0, 998.0f, 0.707f, true },
        { "Q +0.001", 0, 1000.0f, 0.708f, false },
        { "Q +0.003", 0, 1000.0f, 0.710f, true },
        { "type alone", 2, 1000.0f, 0.707f, true },
        { "type 1 from type 0", 1, 1000.0f, 0.707f, true },
        { "NaN frequency", 0, kNaN, 0.707f, true },
        { "NaN Q", 0, 1000.0f, kNaN, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new filter per case, so that no case inherits the cached setting of the one before.
        auto f = makeFilter (0, 1000.0f, 0.707f);
        const auto before1 = coefficientsOf (f.stage1);
        f.setCoefficients (c.type, c.frequency, c.q, sampleRate);

        if (c.recomputes)
        {
            // The new setting is what a fresh filter computes for it.
            const auto fresh = makeFilter (c.type, c.frequency, c.q);
            EXPECT_TRUE (coefficientsOf (f.stage1) == coefficientsOf (fresh.stage1));
            EXPECT_TRUE (coefficientsOf (f.stage2) == coefficientsOf (fresh.stage2));
            EXPECT_EQ (f.lastType, c.type);
            // Guards the case itself: without a real difference from the old coefficients, the
            // comparison with a fresh filter would prove nothing.
            EXPECT_FALSE (coefficientsOf (f.stage1) == before1);
        }
        else
        {
            EXPECT_TRUE (coefficientsOf (f.stage1) == before1);
            // The cache must keep the setting it last computed, not the one last requested.
            // Otherwise a slow sweep in steps of 0.1 % would never add up to a recompute.
            EXPECT_EQ (f.lastFrequency, 1000.0f);
            EXPECT_EQ (f.lastQ, 0.707f);
        }
    }
}

TEST (FourPoleFilter, NonFiniteSettingNeverFreezesTheCache)
{
    auto f = makeFilter (0, kNaN, kNaN);
    EXPECT_TRUE (allFinite (f.stage1));
    EXPECT_TRUE (allFinite (f.stage2));

    // The same NaN again and then a real setting both recompute.
    f.setCoefficients (0, kNaN, kNaN, sampleRate);
    // The difference from a stored NaN is NaN, and an ordered comparison with it is false. A plain
    // "moved far enough" check would therefore keep the old coefficients for good.
    f.setCoefficients (0, 2000.0f, 1.0f, sampleRate);
    const auto fresh = makeFilter (0, 2000.0f, 1.0f);
    EXPECT_TRUE (coefficientsOf (f.stage1) == coefficientsOf (fresh.stage1));
    EXPECT_TRUE (coefficientsOf (f.stage2) == coefficientsOf (fresh.stage2));
}

TEST (FourPoleFilter, StagesUseTheirShareOfQ)
{
    const float q = 0.707f;
    // Types 5 and -1 stand for unknown values, which fall back to the low-pass. -1 is also the
    // lastType that reset leaves, so there the recompute has to come from the frequency or Q.
    for (int type : { 0, 2, 5, -1 })
    {
        SCOPED_TRACE (type);
        const auto f = makeFilter (type, 1500.0f, q);
        BiquadStage first, second;
        if (type == 2)
        {
            // With q = 0.707 the stages get about 0.5 and 0.924. The order matters as well: stage1
            // takes the lower share.
            first.setHighPass (1500.0f, q * 0.7071f, sampleRate);
            second.setHighPass (1500.0f, q * 1.3066f, sampleRate);
        }
        else
        {
            first.setLowPass (1500.0f, q * 0.7071f, sampleRate);
            second.setLowPass (1500.0f, q * 1.3066f, sampleRate);
        }
        EXPECT_TRUE (coefficientsOf (f.stage1) == coefficientsOf (first));
        EXPECT_TRUE (coefficientsOf (f.stage2) == coefficientsOf (second));
    }

    // The band-pass does not split Q: both stages get the full value.
    const auto bp = makeFilter (1, 1500.0f, q);
    BiquadStage band;
    band.setBandPass (1500.0f, q, sampleRate);
    EXPECT_TRUE (coefficientsOf (bp.stage1) == coefficientsOf (band));
    EXPECT_TRUE (coefficientsOf (bp.stage2) == coefficientsOf (band));
}

TEST (FourPoleFilter, PassbandAndStopbandGains)
{
    for (float fc : { 200.0f, 1000.0f, 8000.0f })
    {
        SCOPED_TRACE (fc);
        const auto lp = makeFilter (0, fc, 0.707f);
        EXPECT_NEAR (filterGain (lp, 0.0), 1.0, 1e-3);
        // Skips test frequencies beyond Nyquist: for fc = 8000 the point would be 64000 Hz, above
        // 22050.
        if (fc * 8.0 < sampleRate / 2.0)
            EXPECT_LT (filterGain (lp, fc * 8.0), 0.01); // 4 poles: about -72 dB three octaves up

        const auto hp = makeFilter (2, fc, 0.707f);
        EXPECT_NEAR (filterGain (hp, 0.0), 0.0, 1e-6);
        EXPECT_NEAR (filterGain (hp, sampleRate / 2.0), 1.0, 1e-3);
        EXPECT_LT (filterGain (hp, fc / 8.0), 0.01);

        for (float q : { 0.5f, 2.0f, 8.0f })
        {
            const auto bp = makeFilter (1, fc, q);
            EXPECT_NEAR (20.0 * std::log10 (filterGain (bp, fc)), 0.0, 0.01) << "Q " << q;
            // The widest band is the tightest case. At Q 0.5, two octaves off centre, an ideal
            // second-order band-pass passes about 0.47, and two in series about 0.22.
            if (fc * 4.0 < sampleRate / 2.0)
                EXPECT_LT (filterGain (bp, fc * 4.0), 0.5);
            EXPECT_LT (filterGain (bp, fc / 4.0), 0.5);
        }
    }
}

TEST (FourPoleFilter, ProcessingFollowsTheCoefficients)
{
    // DC through the low-pass settles at 1, through the high-pass at 0.
    auto lp = makeFilter (0, 500.0f, 0.707f);
    auto hp = makeFilter (2, 500.0f, 0.707f);
    float lpOut = 0.0f, hpOut = 1.0f;
    for (int n = 0; n < 20000; ++n)
    {
        lpOut = lp.processLeft (1.0f);
        hpOut = hp.processRight (1.0f);
    }
    EXPECT_NEAR (lpOut, 1.0f, 1e-4f);
    EXPECT_NEAR (hpOut, 0.0f, 1e-4f);

    // A band-pass at its centre passes a sine at full level on both channels.
    auto bp = makeFilter (1, 1000.0f, 4.0f);
    EXPECT_NEAR (measuredSineGain (bp, 1000.0), 1.0f, 0.01f);
    // Reuses the filter the left channel has just driven, which works because the right history is
    // still empty.
    EXPECT_NEAR (measuredSineGain (bp, 1000.0, true), 1.0f, 0.01f);

    // Off the centre the settled sine matches the analytic response.
    auto lp2 = makeFilter (0, 1000.0f, 2.0f);
    EXPECT_NEAR (measuredSineGain (lp2, 1400.0), filterGain (lp2, 1400.0), 0.01);
}

TEST (FourPoleFilter, LeftAndRightKeepSeparateHistories)
{
    auto f = makeFilter (0, 800.0f, 0.707f);
    for (int n = 0; n < 100; ++n)
        f.processLeft (n % 2 == 0 ? 1.0f : -1.0f);
    // Exact zero, not merely small: any leak from the left history would show here.
    EXPECT_EQ (f.processRight (0.0f), 0.0f);
    EXPECT_EQ (f.stage1.y1R, 0.0f);
    EXPECT_NE (f.stage1.y1L, 0.0f);
}

TEST (BiquadStage, AngularFrequencyIsHeldInItsStableRange)
{
    struct Case
    {
        float frequency;
        double rate;
        float expected;
    };
    // The lower limit of 0.001 rad is about 7 Hz at 44.1 kHz and also catches NaN. The upper one
    // is 0.98 pi, about 21609 Hz, just short of Nyquist. A sample rate of 0 ends at the upper
    // limit, as an infinite frequency does.
    const Case cases[] = {
        { 0.0f, 44100.0, 0.001f },
        { -500.0f, 44100.0, 0.001f },
        { kNaN, 44100.0, 0.001f },
        { -kInf, 44100.0, 0.001f },
        { 1000.0f, 48000.0, 1000.0f * 6.2831855f / 48000.0f },
        { 20000.0f, 44100.0, 20000.0f * 6.2831855f / 44100.0f },
        { 22050.0f, 44100.0, 3.0787609f },
        { 30000.0f, 44100.0, 3.0787609f },
        { kInf, 44100.0, 3.0787609f },
        { 1000.0f, 0.0, 3.0787609f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (BiquadStage::clampedOmega (c.frequency, c.rate), c.expected)
            << c.frequency << " Hz at " << c.rate;

    EXPECT_NEAR (BiquadStage::clampedOmega (20000.0f, 44100.0), 2.85f, 0.01f); // unclamped

    // Clamped settings give identical coefficients; 20 kHz is still its own setting.
    BiquadStage at22k, at30k, at20k, atZero, atNegative;
    at22k.setLowPass (22050.0f, 0.7f, sampleRate);
    at30k.setLowPass (30000.0f, 0.7f, sampleRate);
    at20k.setLowPass (20000.0f, 0.7f, sampleRate);
    atZero.setHighPass (0.0f, 0.7f, sampleRate);
    atNegative.setHighPass (-100.0f, 0.7f, sampleRate);
    EXPECT_TRUE (coefficientsOf (at22k) == coefficientsOf (at30k));
    EXPECT_FALSE (coefficientsOf (at22k) == coefficientsOf (at20k));
    EXPECT_TRUE (coefficientsOf (atZero) == coefficientsOf (atNegative));
}

TEST (BiquadStage, HostileSettingsGiveFiniteStableCoefficients)
{
    struct Case
    {
        float frequency, q;
    };
    const Case cases[] = { { kNaN, 0.7f }, { kInf, 0.7f }, { 1000.0f, kNaN }, { 1000.0f, 0.0f },
                           { 1000.0f, -2.0f }, { 1000.0f, kInf }, { kNaN, kNaN } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frequency << " Hz, Q " << c.q);
        for (int type : { 0, 1, 2 })
        {
            auto f = makeFilter (type, c.frequency, c.q);
            ASSERT_TRUE (allFinite (f.stage1));
            ASSERT_TRUE (allFinite (f.stage2));

            // Poles inside the unit circle (the stability triangle of a second-order section).
            for (const auto* stage : { &f.stage1, &f.stage2 })
            {
                // Both conditions are needed: the bound on a2 limits the product of the poles, and
                // the one on a1 keeps real poles from passing 1 or -1.
                EXPECT_LT (std::abs (stage->a2), 1.0f) << "type " << type;
                EXPECT_LT (std::abs (stage->a1), 1.0f + stage->a2) << "type " << type;
            }

            // Alternating 1 and -0.5 is a constant 0.25 plus a 0.75 swing at Nyquist, so both ends
            // of the spectrum are driven.
            for (int n = 0; n < 1000; ++n)
                ASSERT_TRUE (std::isfinite (f.processLeft (n % 2 == 0 ? 1.0f : -0.5f))) << "type " << type;
        }
    }
}

TEST (FourPoleFilter, RecoversAfterNonFiniteInput)
{
    for (float bad : { kNaN, kInf, -kInf })
    {
        SCOPED_TRACE (bad);
        auto f = makeFilter (0, 1000.0f, 0.707f);
        auto reference = makeFilter (0, 1000.0f, 0.707f);

        // Gives f a history on both channels that the reference lacks, so the later match shows
        // recovery rather than an equal start.
        for (int n = 0; n < 500; ++n)
        {
            const float x = std::sin (0.05f * n);
            f.processLeft (x);
            f.processRight (x);
        }

        EXPECT_TRUE (std::isfinite (f.processLeft (bad)));
        // A NaN kept in the history would feed back through the recursion and spoil all later
        // output.
        EXPECT_EQ (f.stage1.x1L, 0.0f) << "the first stage dropped its history";
        const float rightBefore = f.stage2.y1R;

        // From here on the left channel behaves like a filter that never saw the bad
        // sample, once the old history has died away; every output is finite.
        float difference = 0.0f;
        for (int n = 0; n < 4000; ++n)
        {
            const float x = std::sin (0.05f * n);
            const float y = f.processLeft (x);
            ASSERT_TRUE (std::isfinite (y)) << "sample " << n;
            // Overwritten on each pass, so the check after the loop sees the last sample, when the
            // old history has had 4000 samples to decay.
            difference = std::abs (y - reference.processLeft (x));
        }
        EXPECT_LT (difference, 1e-4f);
        EXPECT_EQ (f.stage2.y1R, rightBefore) << "the right channel is untouched";
    }
}

TEST (FourPoleFilter, ResetRestoresTheInitialState)
{
    auto f = makeFilter (2, 3000.0f, 1.5f);
    f.processLeft (0.7f);
    f.reset();
    EXPECT_EQ (f.lastType, -1);
    EXPECT_EQ (f.lastFrequency, -1.0f);
    // Needs both the pass-through coefficients and an empty history; a remnant of the 0.7 sample
    // or of the high-pass would change the value.
    EXPECT_EQ (f.processLeft (0.3f), 0.3f);
}

TEST (FourPolePair, LowPassPairMatchesTheCachedFilterAndHasNoCache)
{
    std::array<BiquadStage, 2> stages;
    setFourPoleLowPass (stages, 1200.0f, 0.9f, sampleRate);
    auto cached = makeFilter (0, 1200.0f, 0.9f);
    EXPECT_TRUE (coefficientsOf (stages[0]) == coefficientsOf (cached.stage1));
    EXPECT_TRUE (coefficientsOf (stages[1]) == coefficientsOf (cached.stage2));

    for (int n = 0; n < 64; ++n)
    {
        const float x = std::cos (0.3f * n);
        EXPECT_EQ (processFourPoleLeft (stages, x), cached.processLeft (x));
        EXPECT_EQ (processFourPoleRight (stages[0], stages[1], -x), cached.processRight (-x));
    }

    // A move the cache would ignore still changes the pair.
    const auto before = coefficientsOf (stages[0]);
    // A move of about 0.04 %, well under the 0.1 % that the cached filter ignores.
    setFourPoleLowPass (stages, 1200.5f, 0.9f, sampleRate);
    EXPECT_FALSE (coefficientsOf (stages[0]) == before);
}

TEST (FastExp2, MatchesPowersOfTwo)
{
    // Whole numbers are exact: the polynomial is 1 at a fraction of 0.
    for (int i = -30; i <= 30; ++i)
        EXPECT_EQ (fastExp2 ((float) i), std::ldexp (1.0f, i)) << i;

    // Between them the polynomial stays within 0.1 % (its largest error, 0.075 %, is just
    // below each whole number).
    for (float x = -12.0f; x <= 12.0f; x += 0.01f)
        ASSERT_NEAR (fastExp2 (x) / std::exp2 (x), 1.0f, 1e-3f) << x;
    // At a half the fraction is far from the whole numbers where the result is exact, so this
    // tests the polynomial itself.
    EXPECT_NEAR (fastExp2 (0.5f), std::sqrt (2.0f), 1e-4f);
    EXPECT_NEAR (fastExp2 (-0.25f), std::pow (2.0f, -0.25f), 2e-4f);
}

TEST (FastExp2, OutOfRangeAndNonFiniteInputsStayFinite)
{
    // The exponent is held to -30..30, so the result stays a normal float instead of overflowing
    // or reaching zero.
    EXPECT_EQ (fastExp2 (40.0f), fastExp2 (30.0f));
    EXPECT_EQ (fastExp2 (-40.0f), fastExp2 (-30.0f));
    EXPECT_EQ (fastExp2 (kInf), fastExp2 (30.0f));
    EXPECT_EQ (fastExp2 (-kInf), fastExp2 (-30.0f));
    // NaN counts as an exponent of 0, which leaves anything scaled by the result unchanged.
    EXPECT_EQ (fastExp2 (kNaN), 1.0f);
    EXPECT_EQ (fastExp2 (std::numeric_limits<float>::max()), fastExp2 (30.0f));
}

TEST (FourPoleFilter, PerSampleUseDoesNotAllocate)
{
    FourPoleFilter f;
    std::array<BiquadStage, 2> pair;
    float sum = 0.0f;
    EXPECT_NO_ALLOCATION ({
        for (int n = 0; n < 4096; ++n)
        {
            // Sweeps three octaves either way, from about 125 to 8000 Hz. With the type changing
            // on each sample, the cache cannot skip the coefficient computation being watched for
            // allocations.
            const float cutoff = fastExp2 (std::sin (0.001f * n) * 3.0f) * 1000.0f;
            f.setCoefficients (n % 3, cutoff, 0.707f, sampleRate);
            setFourPoleLowPass (pair, cutoff, 0.707f, sampleRate);
            // A NaN every 64 samples brings the history clearing under the allocation check too.
            // One non-finite output would stay in sum and fail the last check.
            const float x = n % 64 == 0 ? kNaN : std::sin (0.1f * n);
            sum += f.processLeft (x) + f.processRight (x) + processFourPoleLeft (pair, x);
        }
    });
    EXPECT_TRUE (std::isfinite (sum));
}

// The voice renderer runs a voice's two filters as four lanes; every lane must give
// exactly what the scalar filter gives, history clearing after a non-finite value included.
TEST (VoiceFilterLanes, MatchScalarFiltersBitForBit)
{
    // a and b are the scalar references. laneA and laneB keep the setting cache and coefficients
    // for the lanes, while the running history lives in lanes from load until store.
    FourPoleFilter a, b, laneA, laneB;
    a.stage1.y1L = laneA.stage1.y1L = 0.125f; // carried history is picked up by load
    b.stage2.x2R = laneB.stage2.x2R = -0.25f;
    VoiceFilterLanes lanes;
    lanes.load (laneA, laneB);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t seed = 1;
    auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 gives 0 up to
        // just under 2, so the noise lies in [-1, 1). The unsigned seed wraps by definition, which
        // makes the sequence repeatable.
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    };

    for (int i = 0; i < 4000; ++i)
    {
        // Moving cutoffs and type changes exercise the coefficient hand-over.
        const int typeA = (i / 1000) % 3, typeB = (i / 700) % 3;
        const float fa = 200.0f + 8000.0f * (0.5f + 0.5f * std::sin (0.003f * (float) i));
        // Falls from 20000 to 5015 Hz, then jumps back. A 15 Hz step is 0.075 % at the top, which
        // the cache ignores, but about 0.3 % at the bottom, so skipped and real updates both
        // occur.
        const float fb = 20000.0f - 15.0f * (float) (i % 1000);
        a.setCoefficients (typeA, fa, 4.0f, 48000.0);
        // The lanes hold their own copy of the coefficients, so a recompute must be handed over
        // before the next process call. The second argument picks the filter: 0 for laneA, 1 for
        // laneB.
        if (laneA.setCoefficients (typeA, fa, 4.0f, 48000.0))
            lanes.loadCoefficients (laneA, 0);
        b.setCoefficients (typeB, fb, 0.7f, 48000.0);
        if (laneB.setCoefficients (typeB, fb, 0.7f, 48000.0))
            lanes.loadCoefficients (laneB, 1);

        float x[4] = { noise(), noise(), noise(), noise() };
        if (i == 500) x[1] = nan;
        if (i == 1500) x[2] = inf;
        if (i == 2500) x[0] = 1.0e38f; // overflows inside the filter
        // Fixes the lane order: A left, A right, B left, B right. The bad values above thus hit
        // lanes 1, 2 and 0 in turn, and the other lanes must carry on undisturbed.
        const float expected[4] = { a.processLeft (x[0]), a.processRight (x[1]), b.processLeft (x[2]), b.processRight (x[3]) };
        const FloatLanes got = lanes.process (FloatLanes { x[0], x[1], x[2], x[3] });
        // Compares bytes because float equality would accept 0 for -0 and reject two identical
        // NaNs.
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ (std::memcmp (&expected[k], &got[k], sizeof (float)), 0)
                << "sample " << i << " lane " << k << ": " << expected[k] << " vs " << got[k];
    }

    // Writes the running history back; before this the histories in laneA and laneB are those from
    // load.
    lanes.store (laneA, laneB);
    for (auto [scalar, laned] : { std::pair { &a, &laneA }, std::pair { &b, &laneB } })
        for (auto [s, l] : { std::pair { &scalar->stage1, &laned->stage1 }, std::pair { &scalar->stage2, &laned->stage2 } })
        {
            // Gathers just the history values, so the byte comparison covers neither coefficients
            // nor padding.
            const float expected[8] = { s->x1L, s->x2L, s->y1L, s->y2L, s->x1R, s->x2R, s->y1R, s->y2R };
            const float got[8] = { l->x1L, l->x2L, l->y1L, l->y2L, l->x1R, l->x2R, l->y1R, l->y2R };
            EXPECT_EQ (std::memcmp (expected, got, sizeof expected), 0);
        }
}
