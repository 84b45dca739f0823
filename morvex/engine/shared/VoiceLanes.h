#pragma once

// Voices side by side: the state the voice renderer steps every sample, held for a block as
// vectors with one voice per lane, so one vector operation does what a scalar step per voice
// would. Every lane computes exactly the scalar renderer's arithmetic, in the same order
// (IEEE single and double operations give the same result in a lane as in a scalar
// register); branches become selects over masks. What stays per voice in voice order (the
// generators, which draw from the shared random generator, the table reads and the bus sums)
// runs in a short scalar loop over the lanes.
//
// A translation unit picks the width with MORVEX_LANE_WIDTH before including this header:
// 4 (SSE2, the x86-64 baseline; the default) or 8 (AVX2, inside a region compiled for it).
// Each width has its own namespace, lanes4 or lanes8, and `lanes` names the chosen one, so
// the two can live in one program.

#include "EngineFormulas.h"
#include "FourPoleFilter.h"
#include "Modulation.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include <immintrin.h>

#ifndef MORVEX_LANE_WIDTH
 #define MORVEX_LANE_WIDTH 4
#endif

#if MORVEX_LANE_WIDTH == 8
 #define MORVEX_LANES lanes8
#elif MORVEX_LANE_WIDTH == 4
 #define MORVEX_LANES lanes4
#else
 #error "MORVEX_LANE_WIDTH is 4 or 8"
#endif

// Vectors pass between these inline helpers by value; their ABI never crosses a library.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace MORVEX_LANES
{
// The widths the instruction sets hold natively, so every operation below is one or two
// instructions (vector widths the target lacks fall back to element loops).
#if MORVEX_LANE_WIDTH == 8
constexpr int width = 8;
using Floats = float __attribute__ ((vector_size (32)));
using Ints = std::int32_t __attribute__ ((vector_size (32)));
using DoubleHalf = double __attribute__ ((vector_size (32)));
using MaskHalf = __m256d;

namespace half
{
[[gnu::always_inline]] inline MaskHalf andOf (MaskHalf a, MaskHalf b) { return _mm256_and_pd (a, b); }
[[gnu::always_inline]] inline MaskHalf orOf (MaskHalf a, MaskHalf b) { return _mm256_or_pd (a, b); }
[[gnu::always_inline]] inline MaskHalf andNot (MaskHalf a, MaskHalf b) { return _mm256_andnot_pd (a, b); }
[[gnu::always_inline]] inline MaskHalf invert (MaskHalf a) { return _mm256_xor_pd (a, _mm256_castsi256_pd (_mm256_set1_epi32 (-1))); }
[[gnu::always_inline]] inline int bits (MaskHalf m) { return _mm256_movemask_pd (m); }
[[gnu::always_inline]] inline MaskHalf less (DoubleHalf a, DoubleHalf b) { return _mm256_cmp_pd ((__m256d) a, (__m256d) b, _CMP_LT_OS); }
[[gnu::always_inline]] inline MaskHalf lessEqual (DoubleHalf a, double b) { return _mm256_cmp_pd ((__m256d) a, _mm256_set1_pd (b), _CMP_LE_OS); }
[[gnu::always_inline]] inline MaskHalf greaterEqual (DoubleHalf a, double b) { return _mm256_cmp_pd ((__m256d) a, _mm256_set1_pd (b), _CMP_GE_OS); }
} // namespace half
#else
constexpr int width = 4;
using Floats = float __attribute__ ((vector_size (16)));
using Ints = std::int32_t __attribute__ ((vector_size (16)));
using DoubleHalf = double __attribute__ ((vector_size (16)));
using MaskHalf = __m128d;

namespace half
{
[[gnu::always_inline]] inline MaskHalf andOf (MaskHalf a, MaskHalf b) { return _mm_and_pd (a, b); }
[[gnu::always_inline]] inline MaskHalf orOf (MaskHalf a, MaskHalf b) { return _mm_or_pd (a, b); }
[[gnu::always_inline]] inline MaskHalf andNot (MaskHalf a, MaskHalf b) { return _mm_andnot_pd (a, b); }
[[gnu::always_inline]] inline MaskHalf invert (MaskHalf a) { return _mm_xor_pd (a, _mm_castsi128_pd (_mm_set1_epi32 (-1))); }
[[gnu::always_inline]] inline int bits (MaskHalf m) { return _mm_movemask_pd (m); }
[[gnu::always_inline]] inline MaskHalf less (DoubleHalf a, DoubleHalf b) { return _mm_cmplt_pd ((__m128d) a, (__m128d) b); }
[[gnu::always_inline]] inline MaskHalf lessEqual (DoubleHalf a, double b) { return _mm_cmple_pd ((__m128d) a, _mm_set1_pd (b)); }
[[gnu::always_inline]] inline MaskHalf greaterEqual (DoubleHalf a, double b) { return _mm_cmpge_pd ((__m128d) a, _mm_set1_pd (b)); }
} // namespace half
#endif

// A vector of doubles takes two registers: lanes 0 .. halfWidth - 1, then the rest.
constexpr int halfWidth = width / 2;

template <typename To, typename From>
inline To convert (From v) { return __builtin_convertvector (v, To); }

// Masks of double comparisons, as two halves of all-ones or all-zero doubles. They stay in
// double registers (SSE2 has no 64-bit integer compare, so integer masks would be built
// element by element). The operators are namespace functions: GCC compiles friends defined
// in a class without the instruction set of the target region around them.
struct Longs
{
    MaskHalf lo, hi;

    bool operator[] (int l) const { return ((half::bits (l < halfWidth ? lo : hi) >> (l & (halfWidth - 1))) & 1) != 0; }
    inline Longs& operator|= (Longs b);
    void set (int l, bool on)
    {
        MaskHalf& part = l < halfWidth ? lo : hi;
        std::int64_t v[halfWidth];
        std::memcpy (v, &part, sizeof v);
        v[l & (halfWidth - 1)] = on ? -1 : 0;
        std::memcpy (&part, v, sizeof v);
    }
};

inline Longs operator& (Longs a, Longs b) { return { half::andOf (a.lo, b.lo), half::andOf (a.hi, b.hi) }; }
inline Longs operator| (Longs a, Longs b) { return { half::orOf (a.lo, b.lo), half::orOf (a.hi, b.hi) }; }
inline Longs operator~ (Longs a) { return { half::invert (a.lo), half::invert (a.hi) }; }
inline Longs& Longs::operator|= (Longs b) { return *this = *this | b; }

// The lanes' doubles, as two halves.
struct Doubles
{
    DoubleHalf lo, hi;

    double operator[] (int l) const { return l < halfWidth ? lo[l] : hi[l - halfWidth]; }
    // The lane within its half by a mask: GCC 12's sanitizer build miscompiled the
    // subscript when it was written with %.
    void set (int l, double x)
    {
        DoubleHalf& part = l < halfWidth ? lo : hi;
        part[l & (halfWidth - 1)] = x;
    }
};

inline Doubles operator+ (Doubles a, Doubles b) { return { a.lo + b.lo, a.hi + b.hi }; }
inline Doubles operator- (Doubles a, Doubles b) { return { a.lo - b.lo, a.hi - b.hi }; }
inline Doubles operator* (Doubles a, Doubles b) { return { a.lo * b.lo, a.hi * b.hi }; }
inline Doubles operator/ (Doubles a, Doubles b) { return { a.lo / b.lo, a.hi / b.hi }; }
inline Doubles operator+ (Doubles a, double b) { return { a.lo + b, a.hi + b }; }
inline Doubles operator- (Doubles a, double b) { return { a.lo - b, a.hi - b }; }
inline Longs operator< (Doubles a, Doubles b) { return { half::less (a.lo, b.lo), half::less (a.hi, b.hi) }; }
inline Longs operator> (Doubles a, Doubles b) { return b < a; }
inline Longs operator< (Doubles a, double b) { return a < Doubles { DoubleHalf {} + b, DoubleHalf {} + b }; }
inline Longs operator> (Doubles a, double b) { return Doubles { DoubleHalf {} + b, DoubleHalf {} + b } < a; }
inline Longs operator<= (Doubles a, double b) { return { half::lessEqual (a.lo, b), half::lessEqual (a.hi, b) }; }
inline Longs operator>= (Doubles a, double b) { return { half::greaterEqual (a.lo, b), half::greaterEqual (a.hi, b) }; }

// a where the mask is set, else b. Every mask lane is all ones or all zeros, so AVX's blend
// (which looks at the sign bits) picks as the and / and-not / or of SSE2 does.
inline DoubleHalf select (MaskHalf m, DoubleHalf a, DoubleHalf b)
{
#if MORVEX_LANE_WIDTH == 8
    return (DoubleHalf) _mm256_blendv_pd ((__m256d) b, (__m256d) a, m);
#else
    return (DoubleHalf) half::orOf (half::andOf (m, (MaskHalf) a), half::andNot (m, (MaskHalf) b));
#endif
}
inline Doubles select (Longs m, Doubles a, Doubles b) { return { select (m.lo, a.lo, b.lo), select (m.hi, a.hi, b.hi) }; }

#if MORVEX_LANE_WIDTH == 8
inline Longs wide (Ints m)
{
    const __m256i v = (__m256i) m;
    return { _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (v))),
             _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (v, 1))) };
}

inline Ints narrow (Longs m)
{
    const __m256i even = _mm256_setr_epi32 (0, 2, 4, 6, 0, 2, 4, 6);
    const __m128i lo = _mm256_castsi256_si128 (_mm256_permutevar8x32_epi32 (_mm256_castpd_si256 (m.lo), even));
    const __m128i hi = _mm256_castsi256_si128 (_mm256_permutevar8x32_epi32 (_mm256_castpd_si256 (m.hi), even));
    return (Ints) _mm256_set_m128i (hi, lo);
}

// Rounded to the nearest float, as a scalar cast.
inline Floats toFloats (Doubles d) { return _mm256_set_m128 (_mm256_cvtpd_ps ((__m256d) d.hi), _mm256_cvtpd_ps ((__m256d) d.lo)); }
// Truncated toward zero; lanes beyond the int range give INT_MIN.
inline Ints truncate (Doubles d)
{
    return (Ints) _mm256_set_m128i (_mm256_cvttpd_epi32 ((__m256d) d.hi), _mm256_cvttpd_epi32 ((__m256d) d.lo));
}
inline Doubles toDoubles (Ints i)
{
    const __m256i v = (__m256i) i;
    return { (DoubleHalf) _mm256_cvtepi32_pd (_mm256_castsi256_si128 (v)), (DoubleHalf) _mm256_cvtepi32_pd (_mm256_extracti128_si256 (v, 1)) };
}
// Exactly converted.
inline Doubles toDoubles (Floats f)
{
    return { (DoubleHalf) _mm256_cvtps_pd (_mm256_castps256_ps128 (f)), (DoubleHalf) _mm256_cvtps_pd (_mm256_extractf128_ps (f, 1)) };
}

inline bool any (Ints mask) { return _mm256_movemask_ps ((__m256) mask) != 0; }

// Four-lane quarters joined into a vector.
inline Floats join (const __m128 (&quarters)[width / 4]) { return _mm256_set_m128 (quarters[1], quarters[0]); }
#else
inline Longs wide (Ints m)
{
    const __m128i v = (__m128i) m;
    return { _mm_castsi128_pd (_mm_unpacklo_epi32 (v, v)), _mm_castsi128_pd (_mm_unpackhi_epi32 (v, v)) };
}

inline Ints narrow (Longs m)
{
    return (Ints) _mm_shuffle_ps (_mm_castpd_ps (m.lo), _mm_castpd_ps (m.hi), _MM_SHUFFLE (2, 0, 2, 0));
}

// Rounded to the nearest float, as a scalar cast.
inline Floats toFloats (Doubles d) { return _mm_movelh_ps (_mm_cvtpd_ps ((__m128d) d.lo), _mm_cvtpd_ps ((__m128d) d.hi)); }
// Truncated toward zero; lanes beyond the int range give INT_MIN.
inline Ints truncate (Doubles d)
{
    return (Ints) _mm_unpacklo_epi64 (_mm_cvttpd_epi32 ((__m128d) d.lo), _mm_cvttpd_epi32 ((__m128d) d.hi));
}
inline Doubles toDoubles (Ints i)
{
    const __m128i v = (__m128i) i;
    return { (DoubleHalf) _mm_cvtepi32_pd (v), (DoubleHalf) _mm_cvtepi32_pd (_mm_srli_si128 (v, 8)) };
}
// Exactly converted.
inline Doubles toDoubles (Floats f) { return { (DoubleHalf) _mm_cvtps_pd (f), (DoubleHalf) _mm_cvtps_pd (_mm_movehl_ps (f, f)) }; }

inline bool any (Ints mask) { return _mm_movemask_ps ((__m128) mask) != 0; }

inline Floats join (const __m128 (&quarters)[width / 4]) { return quarters[0]; }
#endif

inline bool any (Longs mask) { return half::bits (half::orOf (mask.lo, mask.hi)) != 0; }
// Bit l set where lane l of the mask is.
inline unsigned laneBits (Longs mask) { return (unsigned) half::bits (mask.lo) | ((unsigned) half::bits (mask.hi) << halfWidth); }

inline Floats splat (float x) { return Floats {} + x; }
inline Doubles splat (double x) { return Doubles {} + x; }
inline Ints splat (int x) { return Ints {} + x; }

// A vector from `width` values in memory.
template <typename Lanes, typename T>
inline Lanes load (const T* values)
{
    if constexpr (std::is_same_v<Lanes, Doubles>)
    {
        // Each half straight into its register: a copy of the whole pair would go through
        // the stack, and the wide loads from there wait for the narrow stores to land.
        static_assert (std::is_same_v<T, double>);
        DoubleHalf lo, hi;
        std::memcpy (&lo, values, sizeof lo);
        std::memcpy (&hi, values + halfWidth, sizeof hi);
        return { lo, hi };
    }
    else
    {
        Lanes v;
        std::memcpy (&v, values, sizeof v);
        return v;
    }
}

// The lanes into width values (load's counterpart: Doubles half by half, for the same reason).
template <typename Lanes, typename T>
inline void store (T* values, Lanes v)
{
    if constexpr (std::is_same_v<Lanes, Doubles>)
    {
        static_assert (std::is_same_v<T, double>);
        std::memcpy (values, &v.lo, sizeof v.lo);
        std::memcpy (values + halfWidth, &v.hi, sizeof v.hi);
    }
    else
        std::memcpy (values, &v, sizeof v);
}

inline Floats bitsToFloats (Ints bits)
{
    Floats f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

// floor (x) as morvex::floorFast gives it: the truncation through int32 is exact for
// |x| < 2^31; lanes beyond that (and NaN) take the scalar function.
[[gnu::noinline, gnu::cold]] inline Doubles floorOfLarge (Doubles x, Doubles result, Longs small)
{
    for (int l = 0; l < width; ++l)
        if (! small[l])
            result.set (l, morvex::floorFast (x[l]));
    return result;
}

[[gnu::always_inline]] inline Doubles floorOf (Doubles x)
{
    const Longs small = (x < 2147483647.0) & (x > -2147483647.0);
    const Doubles safe = select (small, x, Doubles {});
    const Doubles t = toDoubles (truncate (safe));
    const Doubles result = select (t > safe, t - 1.0, t);
    return any (~small) ? floorOfLarge (x, result, small) : result;
}

// x - floor (x) as morvex::wrapPhase gives it. When every lane lies in 0 .. 2 (a phase plus
// an offset or a step) floor (x) is 0 or 1, so the wrap is the one subtraction it makes.
[[gnu::noinline]] inline Doubles wrapPhaseAnywhere (Doubles x) { return x - floorOf (x); }

[[gnu::always_inline]] inline Doubles wrapPhase (Doubles x)
{
    if (any (~((x >= 0.0) & (x < 2.0))))
        return wrapPhaseAnywhere (x);
    return select (x >= 1.0, x - 1.0, x);
}

// x - floor (x) as morvex::wrapUnit gives it.
[[gnu::noinline, gnu::cold]] inline Floats wrapUnitLarge (Floats x, Floats result, Ints small)
{
    for (int l = 0; l < width; ++l)
        if (small[l] == 0)
            result[l] = morvex::wrapUnit (x[l]);
    return result;
}

[[gnu::always_inline]] inline Floats wrapUnit (Floats x)
{
    const Ints small = (x < 8.0e6f) & (x > -8.0e6f);
    const Floats safe = small ? x : Floats {};
    const Floats t = convert<Floats> (convert<Ints> (safe));
    const Floats floorX = t > safe ? t - 1.0f : t;
    const Floats result = x - floorX;
    return any (~small) ? wrapUnitLarge (x, result, small) : result;
}

inline Floats signOf (Floats x)
{
    Ints bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bitsToFloats (bits & (std::int32_t) 0x80000000u);
}

inline Floats magnitude (Floats x)
{
    Ints bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bitsToFloats (bits & 0x7FFFFFFF);
}

// std::round: halves away from zero, the sign of x kept (so -0.3 gives -0).
inline Floats round (Floats x)
{
    const Ints small = magnitude (x) < 8388608.0f; // beyond 2^23 every float is whole; NaN stays
    const Floats safe = small ? x : Floats {};
    const Floats t = convert<Floats> (convert<Ints> (safe));
    const Floats d = safe - t;
    const Floats r = t + (d >= 0.5f ? splat (1.0f) : (d <= -0.5f ? splat (-1.0f) : Floats {}));
    const Floats signedR = bitsToFloats ((Ints) magnitude (r) | (Ints) signOf (x));
    return small ? signedR : x;
}

// x held to 0 .. 1, NaN to 0 (clampUnit).
inline Floats clampUnit (Floats x)
{
    const Floats one = splat (1.0f);
    return x > 0.0f ? (x < 1.0f ? x : one) : Floats {};
}

// juce::jlimit (low, high, x).
inline Floats limit (float low, float high, Floats x)
{
    return x < low ? splat (low) : (high < x ? splat (high) : x);
}

inline Ints minimum (Ints a, Ints b) { return a < b ? a : b; }
inline Ints maximum (Ints a, Ints b) { return a > b ? a : b; }

// fastExp2, lane by lane.
inline Floats fastExp2 (Floats x)
{
    const Ints nan = x != x;
    x = x < -30.0f ? splat (-30.0f) : (x > 30.0f ? splat (30.0f) : x);
    x = nan ? Floats {} : x;
    const Floats truncated = convert<Floats> (convert<Ints> (x));
    const Floats whole = truncated > x ? truncated - 1.0f : truncated;
    const Floats f = x - whole;
    const Floats p = ((((0.0096181f * f + 0.0555041f) * f + 0.2402265f) * f + 0.6931472f) * f + 1.0f);
    const Ints bits = (convert<Ints> (whole) + 127) << 23;
    const Floats result = p * bitsToFloats (bits);
    return nan ? splat (1.0f) : result;
}

// The per-block values of one envelope in every lane.
struct EnvelopeConstants
{
    Floats attackStep, sustain, decay, release;
};

// One sample of stepEnvelopeBy in the lanes of `step`, in `mode` (any mode other than Finish
// or Repeat behaves as Normal); other lanes keep their stage and level.
inline void stepEnvelope (Ints& stage, Floats& level, const EnvelopeConstants& k, Ints step, int mode)
{
    const bool repeat = mode == envelopeModeRepeat, finish = mode == envelopeModeFinish;
    const Floats sustain = k.sustain;
    const Ints held = stage == 3;
    if (! any (step & ~held)) // every stepped lane holds its sustain
    {
        level = step ? sustain : level;
        if (finish)
            stage = step ? splat (4) : stage;
        return;
    }
    const Ints attack = stage == 1, decay = stage == 2, release = stage == 4;
    const Ints other = ~(attack | decay | held | release);

    const Floats attacked = level + k.attackStep;
    const Ints attackDone = attack & ~(attacked < 1.0f);

    const Floats decayed = sustain + (level - sustain) * k.decay;
    const Ints decayDone = decay & (~(decayed > sustain + 0.0001f) | (decayed == level));

    const Floats released = level * k.release;
    const Ints releaseDone = release & ~(released > 0.0001f);

    Floats next = attack ? attacked : (decay ? decayed : (held ? sustain : (release ? released : Floats {})));
    next = attackDone ? splat (1.0f) : next;
    next = decayDone ? (repeat ? Floats {} : sustain) : next;
    next = releaseDone ? Floats {} : next;

    Ints nextStage = stage;
    nextStage = attackDone ? splat (2) : nextStage;
    nextStage = decayDone ? splat (repeat ? 1 : (finish ? 4 : 3)) : nextStage;
    if (finish)
        nextStage = held ? splat (4) : nextStage;
    nextStage = (releaseDone | other) ? Ints {} : nextStage;

    level = step ? next : level;
    stage = step ? nextStage : stage;
}

// Where a lane's routing finds its source each sample.
constexpr int sourceFixed = 0; // fixed for the block: the value in `fixed`
constexpr int sourceLfo = 1;
constexpr int sourceSteppedNoise = 2;
constexpr int sourceSmoothNoise = 3;
constexpr int sourcePitchEnvelope = 4;
constexpr int sourceFilterEnvelope = 5;
constexpr int sourceAmpEnvelope = 6;

struct Routing
{
    Ints kind;
    Floats fixed;
    Floats amount;
    bool on; // some lane's amount is not 0
    unsigned kinds; // bit per source kind in use
};

// Scan style masks of one oscillator.
struct ScanStyles
{
    Longs forward, forwardStay, bounce, backwardStay, backward;
};

// Both channels' biquad stage of one filter pair position in every lane.
struct FilterStage
{
    Floats x1[4], x2[4], y1[4], y2[4]; // channels A left, A right, B left, B right
    Floats b0[2], b1[2], b2[2], a1[2], a2[2]; // filters A, B
};

// The state and block values of up to `width` voices (unused lanes are silent). The lane
// structs are plain aggregates with no member initialisers, so that no constructor has to be
// compiled outside a renderer's instruction set: startLaneRender value-initialises each
// group (every member zero) and then sets what starts otherwise.
struct alignas (64) VoiceGroup
{
    int count;
    int voice[width], sound[width];
    Ints insertA, insertB; // all ones where the oscillator feeds the insert bus, else the dry bus

    // Fixed for the block
    EnvelopeConstants envelope[4]; // oscillator A, oscillator B, filter, transwave
    Floats pitchDecay;
    Doubles scanStepA, scanStepB;
    ScanStyles stylesA, stylesB;
    bool forwardOnlyA, forwardOnlyB; // every lane scans Forward
    Doubles evoOffsetA, evoOffsetB;
    Floats twVelocity, keyTerm;
    Floats slewKA, slewKB;
    Ints steppedA, steppedB;
    const float* curveA[width];
    const float* curveB[width];
    // Each curve's two points around the lanes' positions, kept while no lane's point index
    // moves (-1: none).
    struct CurvePoints
    {
        Ints index;
        Floats low, high;
    };
    CurvePoints pointsA, pointsB;
    Floats evoLfoDepth, rTerm, waveStartA, waveStartB, positionLfoDepth;
    Routing waveA, waveB, filterA, filterB;
    Doubles incrementA, incrementB; // the block's phase steps of lanes whose pitch holds
    bool steadyPitch[width];
    bool anyMovingPitch;
    Floats pitchEnvelopeAmount;
    Routing pitchA, pitchB;
    Floats velocityFrameOffset;
    Floats jumpProbability;
    bool anyJump;
    Floats filterExponentBase, filterEnvAmount, twToFilter, keyFilterTerm, macroVTerm;
    Floats filterBase, filterQ;
    Ints filterType;
    // Each lane's table of one oscillator (an empty slot reads a silent frame).
    struct Table
    {
        const std::vector<float>* frames[width];
        Ints cycle, lastIndex, loaded;
        Doubles cycleD;
        Floats lastFrame;
        // The frames the lanes read last, kept while no lane's frame index moves (-1: none).
        Ints frameIndex;
        const float* first[width];
        const float* second[width];
    };
    Table tableA, tableB;
    bool anyRingSine; // ring modulation against an empty slot's sine in some lane
    Ints interpolate; // the lane's frame interpolation (frameInterp)
    bool mixedInterpolation;
    Doubles stereoPhase;
    bool noStereoOffset; // every lane's stereo phase is 0
    Floats stereoWidth;
    Floats gritStepsA, gritStepsB; // 0: no grit in the lane
    bool anyGrit;
    Floats smoothA, smoothB, bitLevels;
    bool anyFinish; // some lane's wtSmooth or bitCrush acts
    Floats frameSnapSteps;
    bool anySnap;
    Floats ring, oneMinusRing, boost, onA, onB, mixA, mixB;
    Floats panLeftA, panRightA, panLeftB, panRightB;
    Floats ampVelocity;
    Floats layers;

    Doubles evoLfoStep, modLfoStep, noiseStep;
    Floats noiseSmoothing;
    int lfoShape[width];
    bool sineOnly; // every lane's LFO shape is the sine

    // Stepped every sample
    Doubles evoLfoPhase, modLfoPhase, noisePhase;
    Floats steppedNoise, smoothNoise;
    Ints active;
    Ints stage[4];
    Floats level[4];
    Floats pitchLevel;
    Ints pitchDone;
    Doubles evoA, evoB, directionA, directionB;
    Longs stoppedA, stoppedB;
    Ints wrappedA, wrappedB;
    Floats slewA, slewB;
    Doubles phaseA, phaseB;
    Floats jumpOffset;
    // The display feeds of each lane's last sounding sample, and that sample's rank.
    Floats shownPositionA, shownPositionB, shownEvoA, shownEvoB;
    Ints shownRank;
    FilterStage filter[2];
    Floats lastFrequency[2], lastQ[2];
    Ints lastType[2];
};
#include "BiquadLanes.inc"
} // namespace MORVEX_LANES

namespace lanes = MORVEX_LANES;

#pragma GCC diagnostic pop
