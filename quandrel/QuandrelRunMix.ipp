// voiceMix over a run of one voice's samples, `width` samples to a vector (VoiceLanes.h,
// included before with the width chosen). Every lane computes voiceMix's arithmetic in its
// order, so each sample comes out bit for bit as voiceMix gives it; branches become selects.
// The cases a vector leaves to voiceMix: an empty slot under ring modulation (the whole run),
// and within a vector a phase outside 0 .. 1 or a frame shorter than its cycle.

#include <type_traits>

using namespace morvex;
using namespace lanes;

namespace
{
// values[index] in every lane.
[[gnu::always_inline]] inline Floats gather (const float* values, Ints index)
{
#if MORVEX_LANE_WIDTH == 8
    return (Floats) _mm256_i32gather_ps (values, (__m256i) index, 4);
#else
    Floats v;
    for (int l = 0; l < width; ++l)
        v[l] = values[index[l]];
    return v;
#endif
}

#if MORVEX_LANE_WIDTH == 8
// frame[j] and frame[j + 1] of every lane, gathered as pairs.
[[gnu::always_inline]] inline void pairsAt (const float* frame, Ints j, Floats& at, Floats& next)
{
    const auto* pairs = reinterpret_cast<const double*> (frame);
    const __m256d all = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    const __m256 low = _mm256_castpd_ps (_mm256_mask_i32gather_pd (_mm256_setzero_pd(), pairs, _mm256_castsi256_si128 ((__m256i) j), all, 4));
    const __m256 high = _mm256_castpd_ps (_mm256_mask_i32gather_pd (_mm256_setzero_pd(), pairs, _mm256_extracti128_si256 ((__m256i) j, 1), all, 4));
    // Lanes 0 1 4 5 | 2 3 6 7, put in order.
    at = (Floats) _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0))), _MM_SHUFFLE (3, 1, 2, 0)));
    next = (Floats) _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1))), _MM_SHUFFLE (3, 1, 2, 0)));
}
#endif

// A slot's frames as the vectors read them.
struct RunTable
{
    const std::vector<float>* frames;
    int available, cycle;
    bool readable; // some frame to read: the reads give 0 otherwise
};

// Whether every lane of a equals that of b.
[[gnu::always_inline]] inline bool samePhases (Doubles a, Doubles b)
{
    return half::bits (half::orOf ((MaskHalf) (a.lo != b.lo), (MaskHalf) (a.hi != b.hi))) == 0;
}

// The stereo pair of one oscillator at the lanes' frame positions and phases (readStereo).
// False when a lane needs voiceMix.
template <bool interpolate>
[[gnu::always_inline]] inline bool readStereoLanes (const RunTable& table, Floats framePosition, Doubles phase1,
                                                    Doubles phase2, float smooth, float bitLevels, float stereoWidth,
                                                    Floats& left, Floats& right)
{
    Floats r1 {}, r2 {};
    if (table.readable)
    {
        if (any (~((phase1 >= 0.0) & (phase1 <= 1.0) & (phase2 >= 0.0) & (phase2 <= 1.0))))
            return false;

        const int last = table.available - 1;
        const Floats position = framePosition > 0.0f ? (framePosition > (float) last ? splat ((float) last) : framePosition)
                                                     : Floats {};
        const Ints i0 = minimum (convert<Ints> (position), splat (last));
        const Ints i1 = minimum (i0 + 1, splat (last));
        const Floats t = position - convert<Floats> (i0);

        const int n = table.cycle;
        // Mostly every lane reads the same two frames: then each read is a gather.
        const bool oneFrame = ! any (i0 != i0[0]);
        const float* first[width];
        const float* second[width];
        for (int l = 0; l < (oneFrame ? 1 : width); ++l)
        {
            const auto& frame0 = table.frames[(size_t) i0[l]];
            const auto& frame1 = table.frames[(size_t) i1[l]];
            if ((int) frame0.size() < n || (int) frame1.size() < n)
                return false;
            first[l] = frame0.data();
            second[l] = frame1.data();
        }
        const auto samples = [&] (const float* const* frames, Ints j)
        {
            if (oneFrame)
                return gather (frames[0], j);
            Floats v;
            for (int l = 0; l < width; ++l)
                v[l] = frames[l][j[l]];
            return v;
        };

        const Doubles cycle = splat ((double) n);
        const auto read = [&] (Doubles phase)
        {
            const Doubles x = cycle * phase;
            Floats result;
            if constexpr (interpolate)
            {
                const Ints k = convert<Ints> (toFloats (x));
                const Ints j0 = k >= n ? k - n : k;
                const Ints j1 = (j0 + 1) >= n ? j0 + 1 - n : j0 + 1;
                const Floats u = toFloats (x - toDoubles (k));
                Floats a0, a1, c0, c1;
#if MORVEX_LANE_WIDTH == 8
                if (oneFrame && ! any ((j0 + 1) >= n))
                {
                    // No lane at the end of its cycle: each lane's two samples are one 64-bit
                    // gather element.
                    pairsAt (first[0], j0, a0, a1);
                    pairsAt (second[0], j0, c0, c1);
                }
                else
#endif
                {
                    a0 = samples (first, j0);
                    a1 = samples (first, j1);
                    c0 = samples (second, j0);
                    c1 = samples (second, j1);
                }
                const Floats s0 = a0 + (a1 - a0) * u;
                const Floats s1 = c0 + (c1 - c0) * u;
                result = s0 + (s1 - s0) * t;
            }
            else
            {
                const Ints k = truncate (x);
                const Ints j = k >= n ? k - n : k;
                const Floats a0 = samples (first, j), c0 = samples (second, j);
                result = a0 + (c0 - a0) * t;
            }

            // The fades over the cycle's edges.
            if (smooth > 0.001f)
            {
                const float w = 0.15f * smooth;
                const Ints low = narrow (phase < splat ((double) w));
                const Ints high = narrow (phase > splat (1.0 - w));
                const Floats rising = result * (toFloats (phase) / w);
                const Floats falling = result * (toFloats (splat (1.0) - phase) / w);
                result = low ? rising : (high ? falling : result);
            }
            return result;
        };
        r1 = read (phase1);
        // Without a stereo phase offset both reads are one (a read depends on its phase alone).
        r2 = samePhases (phase1, phase2) ? r1 : read (phase2);
    }

    if (bitLevels > 0.0f)
    {
        r1 = lanes::round (r1 * bitLevels) / bitLevels;
        r2 = lanes::round (r2 * bitLevels) / bitLevels;
    }
    const Floats mid = (r1 + r2) * 0.5f, side = (r1 - r2) * 0.5f * stereoWidth;
    left = mid + side;
    right = mid - side;
    return true;
}

// The evo curve at the lanes' positions (curvePointValue).
[[gnu::always_inline]] inline Floats curveLanes (const float* curve, Floats x, bool stepped)
{
    const Floats p = x > 0.0f ? (x > 1.0f ? splat (1.0f) : x) * 31.0f : Floats {};
    const Ints i = convert<Ints> (p);
    const Ints index = minimum (i, splat (31));
    // The scan moves slowly, so mostly every lane lies between the same two points.
    const bool onePoint = ! any (i != i[0]);
    const Floats a = onePoint ? splat (curve[index[0]]) : gather (curve, index);
    if (stepped)
        return a;
    const int next0 = std::min (i[0] + 1, 31);
    const Floats b = onePoint ? splat (curve[next0]) : gather (curve, minimum (i + 1, splat (31)));
    return a + (p - convert<Floats> (index)) * (b - a);
}
} // namespace

template <>
void TranswaveAudioProcessor::mixRun<width> (TranswaveVoice& voice, int voiceIndex, int count, float* outLeft,
                                             float* outRight)
{
    // Local copies: the passes' stores into the run's arrays cannot alias them.
    const BlockValues b = block;
    const VoiceConstants vc = voiceConstants[(size_t) voiceIndex];
    auto& r = run;

    const auto scalarMix = [&] (int from, int to)
    {
        for (int i = from; i < to; ++i)
            voiceMix (voice, voiceIndex, r.step (i), r.evoLfo[(size_t) i], r.positionLfo[(size_t) i], outLeft[i], outRight[i]);
    };

    const float ring = b.ring;
    if (ring > 0.0f && ! (b.slotLoaded[0] && b.slotLoaded[1]))
    {
        scalarMix (0, count);
        return;
    }

    RunTable tables[numSlots];
    for (int k = 0; k < numSlots; ++k)
    {
        const auto& f = b.frames[k];
        tables[k] = { f.frames, f.available, f.cycle, f.available > 0 && f.cycle > 0 };
    }

    // In passes over the run, each a short loop whose vectors overlap in the processor.
    const auto mixAll = [&] (auto interpolateTag)
    {
        constexpr bool interpolate = decltype (interpolateTag)::value;
        const int vectors = count - count % width;

        // Frame positions and the read phases (after grit).
        for (int i = 0; i < vectors; i += width)
        {
            const Doubles evo = load<Doubles> (r.evoPhase.data() + i);
            const Floats T = vc.twVelocityFactor * load<Floats> (r.twLevel.data() + i);
            const Doubles uB = lanes::wrapPhase ((splat (b.curveBOffset) + evo) + (evo / splat (b.scanDivisor)) * splat (b.scanStepDifference));
            const Floats cA = curveLanes (b.curveA.data(), toFloats (evo), b.steppedA);
            const Floats cB = curveLanes (b.curveB.data(), toFloats (uB), b.steppedB);
            const Floats L = b.evoLfoDepth * load<Floats> (r.evoLfo.data() + i);
            Floats posA = lanes::clampUnit (cA + T + L + vc.keyTerm);
            Floats posB = lanes::clampUnit (cB + T + L + vc.keyTerm);
            if (b.frameSnapSteps > 0.0f)
            {
                posA = lanes::round (posA * b.frameSnapSteps) / b.frameSnapSteps;
                posB = lanes::round (posB * b.frameSnapSteps) / b.frameSnapSteps;
            }
            const Floats lfoTerm = b.positionLfoDepth * load<Floats> (r.positionLfo.data() + i);
            const Floats frameA = lanes::wrapUnit (posA + voice.jumpOffset + voice.velocityFrameOffset + lfoTerm);
            const Floats frameB = lanes::wrapUnit (posB + voice.jumpOffset + voice.velocityFrameOffset + lfoTerm);
            store (r.positionA.data() + i, b.lastFrame[0] * frameA);
            store (r.positionB.data() + i, b.lastFrame[1] * frameB);

            Doubles phaseA = load<Doubles> (r.phaseA.data() + i), phaseB = load<Doubles> (r.phaseB.data() + i);
            if (b.gritSteps[0] > 0.0f)
            {
                const Doubles gA = splat ((double) b.gritSteps[0]), gB = splat ((double) b.gritSteps[1]);
                phaseA = lanes::wrapPhase (floorOf (gA * phaseA) / gA);
                phaseB = lanes::wrapPhase (floorOf (gB * phaseB) / gB);
            }
            const Doubles stereoPhase = splat (b.stereoPhase);
            store (r.readPhaseA1.data() + i, phaseA);
            store (r.readPhaseA2.data() + i, lanes::wrapPhase (stereoPhase + phaseA));
            store (r.readPhaseB1.data() + i, lanes::wrapPhase (stereoPhase + phaseB)); // B's stereo phase first
            store (r.readPhaseB2.data() + i, phaseB);
            r.unsettled[(size_t) i] = false;
        }

        // Each oscillator's stereo pair; an empty slot's stays 0.
        const auto readOscillator = [&] (int k, const double* phases1, const double* phases2, const float* positions,
                                         float smooth, float* left, float* right)
        {
            for (int i = 0; i < vectors; i += width)
            {
                Floats l {}, rr {};
                if (b.slotLoaded[k]
                    && ! readStereoLanes<interpolate> (tables[k], load<Floats> (positions + i), load<Doubles> (phases1 + i),
                                                       load<Doubles> (phases2 + i), smooth, b.bitLevels, b.stereoWidth, l, rr))
                    r.unsettled[(size_t) i] = true;
                store (left + i, l);
                store (right + i, rr);
            }
        };
        readOscillator (0, r.readPhaseA1.data(), r.readPhaseA2.data(), r.positionA.data(), b.smoothA,
                        r.oscillatorAL.data(), r.oscillatorAR.data());
        readOscillator (1, r.readPhaseB1.data(), r.readPhaseB2.data(), r.positionB.data(), b.smoothB,
                        r.oscillatorBL.data(), r.oscillatorBR.data());

        // Ring modulation (both slots are loaded when it is on) and the linear A/B crossfade.
        const float m = b.oscMix, oneMinusM = 1.0f - m, oneMinusRing = 1.0f - ring;
        for (int i = 0; i < vectors; i += width)
        {
            if (r.unsettled[(size_t) i])
            {
                scalarMix (i, i + width);
                continue;
            }
            const Floats aL = load<Floats> (r.oscillatorAL.data() + i), aR = load<Floats> (r.oscillatorAR.data() + i);
            const Floats bL = load<Floats> (r.oscillatorBL.data() + i), bR = load<Floats> (r.oscillatorBR.data() + i);
            const Floats ringL = ring > 0.0f ? bL * aL : Floats {};
            const Floats ringR = ring > 0.0f ? bR * aR : Floats {};
            const Floats ga = voice.velocity * load<Floats> (r.ampA.data() + i);
            const Floats gb = voice.velocity * load<Floats> (r.ampB.data() + i);
            const Floats G = oneMinusM * ga + m * gb;
            const Floats left = ((aL * ga * oneMinusM + bL * gb * m) * oneMinusRing + ringL * G * ring) * b.boost;
            const Floats right = ((aR * ga * oneMinusM + bR * gb * m) * oneMinusRing + ringR * G * ring) * b.boost;
            store (outLeft + i, left);
            store (outRight + i, right);
        }
        scalarMix (vectors, count);
    };

    if (b.interpolate)
        mixAll (std::true_type {});
    else
        mixAll (std::false_type {});
}
