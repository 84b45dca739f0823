// The voice renderer with several voices per vector (see VoiceLanes.h): the same steps as
// beginVoiceSample, voiceOscillators, voiceOutputs and the filter lanes, in the same order.
// A last group of one or two voices takes the voice-by-voice passes instead, after the
// lanes on each sample; renderVoice keeps the one-voice interface.
//
// Included by MorvexLaneRenderer4.cpp and MorvexLaneRenderer8.cpp, after MorvexAudioProcessor.h
// and VoiceLanes.h with the width chosen: each defines the three lane functions of its width.

#include <new>
#include <type_traits>

#pragma GCC diagnostic ignored "-Wpsabi"

using namespace morvex;
using namespace lanes;

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
const std::array<float, 32> silentCurve {};

// No constructor of the lane state is compiled outside the renderer's instruction set.
static_assert (std::is_trivially_default_constructible_v<VoiceGroup> && std::is_trivially_copyable_v<VoiceGroup>);

// stepScan in the lanes of `run`; sets `wrapped` where the scan wrapped.
[[gnu::always_inline]] inline void stepScans (Doubles& phase, Doubles& direction, Longs& stopped, Ints& wrapped,
                                              Doubles step, const ScanStyles& style, bool forwardOnly, Longs run)
{
    if (forwardOnly)
    {
        const Doubles up = phase + step;
        if (! any (run & (up >= 1.0)))
        {
            phase = select (run, up, phase);
            return;
        }
    }

    const Doubles one = splat (1.0), zero {};
    Doubles next = phase;
    Longs wrap {};

    if (any (run & (style.forward | style.forwardStay)))
    {
        const Doubles up = phase + step;
        const Longs over = up >= 1.0;
        const Longs forward = run & style.forward, stay = run & style.forwardStay;
        const Doubles forwardNext = any (forward & over) ? select (over, wrapPhase (up), up) : up;
        next = select (forward, forwardNext, next);
        wrap |= forward & over;
        next = select (stay, select (over, one, up), next);
        stopped |= stay & over;
    }
    if (any (run & style.bounce))
    {
        const Longs bounce = run & style.bounce;
        const Doubles moved = phase + direction * step;
        const Longs high = moved >= 1.0, low = ~high & (moved <= 0.0);
        next = select (bounce, select (high, one, select (low, zero, moved)), next);
        direction = select (bounce, select (high, splat (-1.0), select (low, one, direction)), direction);
    }
    if (any (run & (style.backward | style.backwardStay)))
    {
        const Doubles down = phase - step;
        const Longs under = down <= 0.0;
        const Longs backward = run & style.backward, stay = run & style.backwardStay;
        const Doubles raised = down + 1.0;
        const Longs stillUnder = raised < 0.0;
        const Doubles wrappedDown = any (backward & under & stillUnder) ? select (stillUnder, wrapPhase (raised), raised) : raised;
        next = select (backward, select (under, wrappedDown, down), next);
        wrap |= backward & under;
        next = select (stay, select (under, zero, down), next);
        stopped |= stay & under;
    }

    phase = next;
    wrapped |= narrow (wrap);
}

// A generator phase that left 0 .. 1 goes through wrapGeneratorPhase, as in the scalar step.
[[gnu::noinline, gnu::cold]] void wrapGeneratorPhases (Doubles& phase, Longs outside)
{
    for (int l = 0; l < width; ++l)
        if (outside[l])
        {
            double p = phase[l];
            wrapGeneratorPhase (p);
            phase.set (l, p);
        }
}

inline void keepGeneratorPhases (Doubles& phase, Longs run)
{
    const Longs outside = run & ~((phase >= 0.0) & (phase <= 1.0));
    if (any (outside))
        wrapGeneratorPhases (phase, outside);
}

// stepVoiceLfoPhase in the lanes of `run`: the phases advance, and the positions the shapes take.
[[gnu::always_inline]] inline Floats stepLfoPhases (Doubles& phases, Doubles step, Longs run)
{
    Doubles phase = phases + step;
    phase = select (phase > 1.0, phase - 1.0, phase);
    keepGeneratorPhases (phase, run);
    phases = select (run, phase, phases);
    const Floats p = toFloats (phase);
    return p < 1.0f ? p : Floats {};
}

// curveValue in every lane, each from its own curve; the points are loaded again only when
// some lane's point index moves.
[[gnu::always_inline]] inline Floats curveValues (const float* const* curves, VoiceGroup::CurvePoints& points, Floats x,
                                                  Ints stepped)
{
    const Floats p = clampUnit (x) * 31.0f;
    const Ints whole = convert<Ints> (p);
    const Ints i = whole < 31 ? whole : splat (31);
    if (any (i != points.index))
    {
        const Ints next = (i + 1) < 31 ? i + 1 : splat (31);
        alignas (sizeof (Floats)) std::int32_t first[width], second[width];
        alignas (sizeof (Floats)) float values[2][width];
        store (first, i);
        store (second, next);
        for (int l = 0; l < width; ++l)
        {
            values[0][l] = curves[l][first[l]];
            values[1][l] = curves[l][second[l]];
        }
        points.index = i;
        points.low = load<Floats> (values[0]);
        points.high = load<Floats> (values[1]);
    }
    const Floats a = points.low, b = points.high;
    const Floats smooth = a + (b - a) * (p - convert<Floats> (i));
    return stepped ? a : smooth;
}

// slewCurve in the lanes of `sounding`.
Floats slewCurves (Floats value, Floats& slew, Ints& wrapped, Floats k, Ints stepped, Ints sounding)
{
    const Ints follow = stepped | wrapped;
    const Floats moved = slew + (value - slew) * k;
    const Ints settled = wrapped & (magnitude (value - moved) < 0.0001f);
    const Floats result = follow ? moved : value;
    slew = sounding ? result : slew;
    wrapped = sounding ? (wrapped & ~settled) : wrapped;
    return result;
}

// lfoShapeAt with its last result kept: layered voices of one note often share an LFO's
// position and shape. The random shape draws on every call, so it is never kept.
struct ShapeCache
{
    std::uint32_t position = 0;
    int shape = -1;
    float value = 0.0f;

    float valueAt (float p, int s)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &p, sizeof bits);
        if (s == shape && bits == position)
            return value;
        value = lfoShapeAt (p, s);
        const bool drawn = s < lfoTriangle || s > lfoPositiveRamp;
        shape = drawn ? -1 : s;
        position = bits;
        return value;
    }
};

struct SourceValues
{
    Floats lfo, steppedNoise, smoothNoise, pitchEnvelope, filterEnvelope, ampEnvelope;
};

// A routing's source value in every lane.
Floats routingSource (const Routing& r, const SourceValues& s)
{
    Floats v = r.fixed;
    const auto pick = [&r, &v] (int kind, Floats value)
    {
        if ((r.kinds & (1u << kind)) != 0)
            v = r.kind == kind ? value : v;
    };
    pick (sourceLfo, s.lfo);
    pick (sourceSteppedNoise, s.steppedNoise);
    pick (sourceSmoothNoise, s.smoothNoise);
    pick (sourcePitchEnvelope, s.pitchEnvelope);
    pick (sourceFilterEnvelope, s.filterEnvelope);
    pick (sourceAmpEnvelope, s.ampEnvelope);
    return v;
}

// A routing's source value in lane l, from the values of the six moving kinds in the order
// of their kind numbers.
float routingSourceAt (const Routing& r, int l, const float (&values)[6])
{
    const int kind = r.kind[l];
    return kind >= sourceLfo && kind <= sourceAmpEnvelope ? values[kind - sourceLfo] : r.fixed[l];
}

// A routing's term: 0 when its amount is 0, else the source times the amount.
Floats routingTerm (const Routing& r, const SourceValues& s)
{
    if (! r.on)
        return Floats {};
    return r.amount == 0.0f ? Floats {} : routingSource (r, s) * r.amount;
}

// The two frames each lane reads and the crossfade between them (FramePairReader). The
// frames' addresses are looked up again only when some lane's frame index moves.
struct FramePairs
{
    const float* const* f0;
    const float* const* f1;
    Floats t;

    FramePairs (VoiceGroup::Table& table, Floats frame)
    {
        const Floats position = table.lastFrame * frame;
        const Ints i0 = minimum (maximum (convert<Ints> (position), Ints {}), table.lastIndex);
        t = position - convert<Floats> (i0);
        if (any (i0 != table.frameIndex))
        {
            const Ints i1 = minimum (i0 + 1, table.lastIndex);
            alignas (sizeof (Floats)) std::int32_t first[width], second[width];
            store (first, i0);
            store (second, i1);
            for (int l = 0; l < width; ++l)
            {
                table.first[l] = table.frames[l][first[l]].data();
                table.second[l] = table.frames[l][second[l]].data();
            }
            table.frameIndex = i0;
        }
        f0 = table.first;
        f1 = table.second;
    }

    // `loaded`: the lanes that read a table (the others read a silent frame of two samples).
    template <bool interpolate>
    Floats read (Ints n, Doubles nD, Ints loaded, Doubles phase) const
    {
        const Doubles x = nD * phase;
        if constexpr (interpolate)
        {
            const Ints k = convert<Ints> (toFloats (x));
            const Ints j0 = k >= n ? k - n : k;
            const Ints j1 = (j0 + 1) >= n ? Ints {} : j0 + 1;
            const Floats u = toFloats (x - toDoubles (k));
            alignas (sizeof (Floats)) std::int32_t i0[width], i1[width];
            store (i0, j0);
            Floats a0, a1, c0, c1;
            if (! any (((j0 + 1) >= n) & loaded))
            {
                // No table lane at the end of its cycle: each read's two samples sit side by side.
                const auto pairs = [&i0] (const float* const* f, Floats& first, Floats& second)
                {
                    __m128 firsts[width / 4], seconds[width / 4];
                    for (int q = 0; q < width / 4; ++q)
                    {
                        const int l = 4 * q;
                        __m128 low = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (f[l] + i0[l]));
                        low = _mm_loadh_pi (low, reinterpret_cast<const __m64*> (f[l + 1] + i0[l + 1]));
                        __m128 high = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (f[l + 2] + i0[l + 2]));
                        high = _mm_loadh_pi (high, reinterpret_cast<const __m64*> (f[l + 3] + i0[l + 3]));
                        firsts[q] = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
                        seconds[q] = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
                    }
                    first = join (firsts);
                    second = join (seconds);
                };
                pairs (f0, a0, a1);
                pairs (f1, c0, c1);
            }
            else
            {
                alignas (sizeof (Floats)) float v[4][width];
                store (i1, j1);
                for (int l = 0; l < width; ++l)
                {
                    v[0][l] = f0[l][i0[l]];
                    v[1][l] = f0[l][i1[l]];
                    v[2][l] = f1[l][i0[l]];
                    v[3][l] = f1[l][i1[l]];
                }
                a0 = load<Floats> (v[0]);
                a1 = load<Floats> (v[1]);
                c0 = load<Floats> (v[2]);
                c1 = load<Floats> (v[3]);
            }
            const Floats s0 = a0 + (a1 - a0) * u;
            const Floats s1 = c0 + (c1 - c0) * u;
            return s0 + (s1 - s0) * t;
        }
        else
        {
            const Ints k = truncate (x);
            const Ints j = k >= n ? k - n : k;
            alignas (sizeof (Floats)) std::int32_t i[width];
            alignas (sizeof (Floats)) float a[width], c[width];
            store (i, j);
            for (int l = 0; l < width; ++l)
            {
                a[l] = f0[l][i[l]];
                c[l] = f1[l][i[l]];
            }
            const Floats a0 = load<Floats> (a), c0 = load<Floats> (c);
            return a0 + (c0 - a0) * t;
        }
    }

    // Asks for the lines the next sample reads, a step on from this sample's phase: each lane
    // reads from its own place in memory, so the processor's own prefetching cannot foresee
    // them. Only a hint, held inside the frame: nothing is read.
    void prefetch (Ints n, Doubles nD, Ints loaded, Doubles phase, Doubles step) const
    {
        const Ints k = truncate (nD * (phase + step));
        const Ints j = loaded ? minimum (maximum (k >= n ? k - n : k, Ints {}), n - 1) : Ints {};
        alignas (sizeof (Floats)) std::int32_t i[width];
        store (i, j);
        for (int l = 0; l < width; ++l)
        {
            __builtin_prefetch (f0[l] + i[l]);
            __builtin_prefetch (f1[l] + i[l]);
        }
    }
};

// Both filters' two biquad stages on the four channels (biquadLanes: FourPoleFilter's
// arithmetic). Lanes that are not sounding keep their state and give 0.
template <bool allSounding>
void filterLanes (FilterStage (&stages)[2], Floats (&x)[4], Ints sounding)
{
    for (int s = 0; s < 2; ++s)
    {
        auto& st = stages[s];
        for (int ch = 0; ch < 4; ++ch)
        {
            const int f = ch / 2;
            if constexpr (allSounding)
            {
                x[ch] = lanes::biquadLanes (st.b0[f], st.b1[f], st.b2[f], st.a1[f], st.a2[f], st.x1[ch], st.x2[ch], st.y1[ch], st.y2[ch], x[ch]);
            }
            else
            {
                Floats x1 = st.x1[ch], x2 = st.x2[ch], y1 = st.y1[ch], y2 = st.y2[ch];
                const Floats y = lanes::biquadLanes (st.b0[f], st.b1[f], st.b2[f], st.a1[f], st.a2[f], x1, x2, y1, y2, x[ch]);
                st.x1[ch] = sounding ? x1 : st.x1[ch];
                st.x2[ch] = sounding ? x2 : st.x2[ch];
                st.y1[ch] = sounding ? y1 : st.y1[ch];
                st.y2[ch] = sounding ? y2 : st.y2[ch];
                x[ch] = sounding ? y : Floats {};
            }
        }
    }
}

// wtSmooth's fades over the cycle's edges, then bitCrush's steps (fadeCycleEdges
// and reduceWithLevels).
Floats finishRead (Floats result, Doubles phase, Floats smooth, Floats levels)
{
    const Ints fade = smooth > 0.001f;
    if (any (fade))
    {
        const Floats w = 0.15f * smooth;
        const Doubles wide = toDoubles (w);
        const Ints low = narrow (phase < wide);
        const Ints high = narrow (phase > (splat (1.0) - wide));
        const Floats rising = result * (toFloats (phase) / w);
        const Floats falling = result * (toFloats (splat (1.0) - phase) / w);
        result = fade ? (low ? rising : (high ? falling : result)) : result;
    }
    const Ints reduce = levels > 0.0f;
    if (any (reduce))
        result = reduce ? lanes::round (result * levels) / levels : result;
    return result;
}

void loadTable (VoiceGroup::Table& t, int l, const WavetableSlot& slot, float lastFrame)
{
    t.frames[l] = slot.frames.data();
    t.cycle[l] = slot.cycleSize;
    t.cycleD.set (l, (double) slot.cycleSize);
    t.lastIndex[l] = slot.frameCount - 1;
    t.lastFrame[l] = lastFrame;
    t.loaded[l] = -1;
}

void loadEnvelope (EnvelopeConstants& e, int l, const EnvelopeBlockValues& block, float decay, float release)
{
    e.attackStep[l] = block.attackStep;
    e.sustain[l] = block.sustain;
    e.decay[l] = decay;
    e.release[l] = release;
}

void loadStyles (ScanStyles& s, int l, int style)
{
    s.forward.set (l, style == 0);
    s.forwardStay.set (l, style == 1);
    s.bounce.set (l, style == 2);
    s.backwardStay.set (l, style == 3);
    s.backward.set (l, style >= 4 || style < 0);
}

void loadRouting (Routing& r, int l, const float* source, float amount, const LayerVoice& voice, const VoiceRenderConstants& vc)
{
    r.amount[l] = amount;
    r.fixed[l] = 0.0f;
    if (source == &vc.modLfo)                 r.kind[l] = sourceLfo;
    else if (source == &voice.steppedNoise)   r.kind[l] = sourceSteppedNoise;
    else if (source == &voice.smoothNoise)    r.kind[l] = sourceSmoothNoise;
    else if (source == &voice.pitchLevel)     r.kind[l] = sourcePitchEnvelope;
    else if (source == &voice.filterEnv.level) r.kind[l] = sourceFilterEnvelope;
    else if (source == &voice.ampA.level)     r.kind[l] = sourceAmpEnvelope;
    else
    {
        // The velocity, a block value or a MIDI and macro input: fixed within the block.
        r.kind[l] = sourceFixed;
        r.fixed[l] = *source;
    }
    r.kinds |= 1u << r.kind[l];
    r.on = r.on || amount != 0.0f;
}

void loadCoefficients (VoiceGroup& g, int l, int pair, const FourPoleFilter& f)
{
    const BiquadStage* stages[2] = { &f.stage1, &f.stage2 };
    for (int s = 0; s < 2; ++s)
    {
        auto& st = g.filter[s];
        const auto& b = *stages[s];
        st.b0[pair][l] = b.b0; st.b1[pair][l] = b.b1; st.b2[pair][l] = b.b2; st.a1[pair][l] = b.a1; st.a2[pair][l] = b.a2;
    }
    g.lastFrequency[pair][l] = f.lastFrequency;
    g.lastQ[pair][l] = f.lastQ;
    g.lastType[pair][l] = f.lastType;
}

// Histories and coefficients of filter A (pair 0) or B (pair 1) into lane l.
void loadFilter (VoiceGroup& g, int l, int pair, const FourPoleFilter& f)
{
    const BiquadStage* stages[2] = { &f.stage1, &f.stage2 };
    for (int s = 0; s < 2; ++s)
    {
        auto& st = g.filter[s];
        const auto& b = *stages[s];
        st.x1[2 * pair][l] = b.x1L; st.x2[2 * pair][l] = b.x2L; st.y1[2 * pair][l] = b.y1L; st.y2[2 * pair][l] = b.y2L;
        st.x1[2 * pair + 1][l] = b.x1R; st.x2[2 * pair + 1][l] = b.x2R; st.y1[2 * pair + 1][l] = b.y1R; st.y2[2 * pair + 1][l] = b.y2R;
    }
    loadCoefficients (g, l, pair, f);
}

void storeFilter (const VoiceGroup& g, int l, int pair, FourPoleFilter& f)
{
    BiquadStage* stages[2] = { &f.stage1, &f.stage2 };
    for (int s = 0; s < 2; ++s)
    {
        const auto& st = g.filter[s];
        auto& b = *stages[s];
        b.x1L = st.x1[2 * pair][l]; b.x2L = st.x2[2 * pair][l]; b.y1L = st.y1[2 * pair][l]; b.y2L = st.y2[2 * pair][l];
        b.x1R = st.x1[2 * pair + 1][l]; b.x2R = st.x2[2 * pair + 1][l]; b.y1R = st.y1[2 * pair + 1][l]; b.y2R = st.y2[2 * pair + 1][l];
    }
}

// The six bus channels side by side (dry, insert and send, each left and right), so that one
// vector add puts a voice's oscillator on all of them. Each channel still sums the voices in
// voice order, oscillator A before B; a channel the oscillator does not feed gets -0, which
// leaves any sum exactly as it was.
#if MORVEX_LANE_WIDTH == 8
using NativeFloats = __m256;

struct Buses
{
    __m256 v; // dryL dryR insL insR sendL sendR, and two unused

    Buses (float dL, float dR, float iL, float iR, float sL, float sR) : v (_mm256_setr_ps (dL, dR, iL, iR, sL, sR, -0.0f, -0.0f)) {}
    void store (float& dL, float& dR, float& iL, float& iR, float& sL, float& sR) const
    {
        alignas (32) float c[8];
        _mm256_store_ps (c, v);
        dL = c[0]; dR = c[1]; iL = c[2]; iR = c[3]; sL = c[4]; sR = c[5];
    }
};

// Rows are the six channels' lane vectors (and two of -0); columns, each lane's six channels.
inline void addLanes (Buses& buses, const __m256 (&r)[8], const __m256 (&s)[8])
{
    const auto columns = [] (const __m256 (&x)[8], __m256 (&c)[8])
    {
        const __m256 t0 = _mm256_unpacklo_ps (x[0], x[1]), t1 = _mm256_unpackhi_ps (x[0], x[1]);
        const __m256 t2 = _mm256_unpacklo_ps (x[2], x[3]), t3 = _mm256_unpackhi_ps (x[2], x[3]);
        const __m256 t4 = _mm256_unpacklo_ps (x[4], x[5]), t5 = _mm256_unpackhi_ps (x[4], x[5]);
        const __m256 t6 = _mm256_unpacklo_ps (x[6], x[7]), t7 = _mm256_unpackhi_ps (x[6], x[7]);
        const __m256 u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 u4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), u5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 u6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), u7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        c[0] = _mm256_permute2f128_ps (u0, u4, 0x20); c[4] = _mm256_permute2f128_ps (u0, u4, 0x31);
        c[1] = _mm256_permute2f128_ps (u1, u5, 0x20); c[5] = _mm256_permute2f128_ps (u1, u5, 0x31);
        c[2] = _mm256_permute2f128_ps (u2, u6, 0x20); c[6] = _mm256_permute2f128_ps (u2, u6, 0x31);
        c[3] = _mm256_permute2f128_ps (u3, u7, 0x20); c[7] = _mm256_permute2f128_ps (u3, u7, 0x31);
    };
    __m256 a[8], b[8];
    columns (r, a);
    columns (s, b);
    for (int l = 0; l < 8; ++l)
    {
        buses.v = _mm256_add_ps (buses.v, a[l]);
        buses.v = _mm256_add_ps (buses.v, b[l]);
    }
}
#else
using NativeFloats = __m128;

struct Buses
{
    __m128 lo, hi; // dryL dryR insL insR; sendL sendR and two unused

    Buses (float dL, float dR, float iL, float iR, float sL, float sR)
        : lo (_mm_setr_ps (dL, dR, iL, iR)), hi (_mm_setr_ps (sL, sR, -0.0f, -0.0f)) {}
    void store (float& dL, float& dR, float& iL, float& iR, float& sL, float& sR) const
    {
        alignas (16) float c[8];
        _mm_store_ps (c, lo);
        _mm_store_ps (c + 4, hi);
        dL = c[0]; dR = c[1]; iL = c[2]; iR = c[3]; sL = c[4]; sR = c[5];
    }
};

inline void addLanes (Buses& buses, const __m128 (&r)[8], const __m128 (&s)[8])
{
    __m128 a0 = r[0], a1 = r[1], a2 = r[2], a3 = r[3], a4 = r[4], a5 = r[5], a6 = r[6], a7 = r[7];
    __m128 b0 = s[0], b1 = s[1], b2 = s[2], b3 = s[3], b4 = s[4], b5 = s[5], b6 = s[6], b7 = s[7];
    _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS (a4, a5, a6, a7);
    _MM_TRANSPOSE4_PS (b0, b1, b2, b3);
    _MM_TRANSPOSE4_PS (b4, b5, b6, b7);
    const __m128 lowA[4] = { a0, a1, a2, a3 }, highA[4] = { a4, a5, a6, a7 };
    const __m128 lowB[4] = { b0, b1, b2, b3 }, highB[4] = { b4, b5, b6, b7 };
    for (int l = 0; l < 4; ++l)
    {
        buses.lo = _mm_add_ps (buses.lo, lowA[l]);
        buses.hi = _mm_add_ps (buses.hi, highA[l]);
        buses.lo = _mm_add_ps (buses.lo, lowB[l]);
        buses.hi = _mm_add_ps (buses.hi, highB[l]);
    }
}
#endif

// One group's oscillator outputs onto the buses. Lanes that did not render add nothing; a
// voice that ended on this sample adds its zeros.
inline void addGroup (Buses& buses, Ints rendered, Ints insertA, Ints insertB, Floats aL, Floats aR, Floats bL, Floats bR)
{
    const Floats none = splat (-0.0f);
    const Ints feeds = rendered != 0;
    const auto rows = [&] (Ints insert, Floats left, Floats right, NativeFloats (&r)[8])
    {
        const Ints toInsert = feeds & insert, toDry = feeds & ~insert;
        r[0] = (NativeFloats) (toDry ? left : none);
        r[1] = (NativeFloats) (toDry ? right : none);
        r[2] = (NativeFloats) (toInsert ? left : none);
        r[3] = (NativeFloats) (toInsert ? right : none);
        r[4] = (NativeFloats) (feeds ? left : none);
        r[5] = (NativeFloats) (feeds ? right : none);
        r[6] = r[7] = (NativeFloats) none;
    };
    NativeFloats a[8], b[8];
    rows (insertA, aL, aR, a);
    rows (insertB, bL, bR, b);
    addLanes (buses, a, b);
}
} // namespace

template <>
bool MorvexAudioProcessor::startLaneRender<width> (double pitchFactor)
{
    numLaneGroups = 0;
    lanePitchFactor = pitchFactor;
    // A last group of one or two voices costs more in lanes than voice by voice: those
    // voices, the last in voice order, take the voice-by-voice passes after the lanes.
    const int remainder = numBlockVoices % width;
    numLaneVoices = laneRendering ? numBlockVoices - (remainder < 3 ? remainder : 0) : 0;
    if (numLaneVoices == 0)
        return false;

    numLaneGroups = (numLaneVoices + width - 1) / width;
    for (int gi = 0; gi < numLaneGroups; ++gi)
    {
        auto& g = *::new (static_cast<void*> (laneGroups<VoiceGroup, width>() + gi)) VoiceGroup();
        g.forwardOnlyA = g.forwardOnlyB = g.noStereoOffset = g.sineOnly = true; // until a lane says otherwise
        g.tableA.frameIndex = g.tableB.frameIndex = g.pointsA.index = g.pointsB.index = splat (-1);
        g.count = std::min (width, numLaneVoices - gi * width);
        for (int l = 0; l < width; ++l)
        {
            g.curveA[l] = g.curveB[l] = silentCurve.data();
            for (auto* table : { &g.tableA, &g.tableB })
            {
                table->frames[l] = &laneSilentFrame;
                table->cycle[l] = 1;
                table->cycleD.set (l, 1.0);
            }
        }

        for (int l = 0; l < g.count; ++l)
        {
            const auto& bv = blockVoices[(size_t) (gi * width + l)];
            const int v = bv.index, s = bv.sound;
            const auto& voice = voices[(size_t) v];
            const auto& c = soundRender[(size_t) s];
            const auto& bc = soundCoefficients[(size_t) s];
            const auto& vc = voiceRender[(size_t) v];
            const auto& sound = audioSounds[(size_t) s];
            const auto& values = sound.values;

            g.voice[l] = v;
            g.sound[l] = s;
            g.layers[l] = bv.layer;
            g.insertA[l] = bv.busAInsert ? -1 : 0;
            g.insertB[l] = bv.busBInsert ? -1 : 0;

            loadEnvelope (g.envelope[0], l, c.ampA, bc.ampADecay, bc.ampARelease);
            loadEnvelope (g.envelope[1], l, c.ampB, bc.ampBDecay, bc.ampBRelease);
            loadEnvelope (g.envelope[2], l, c.filterEnv, bc.filterDecay, bc.filterRelease);
            loadEnvelope (g.envelope[3], l, c.twEnv, bc.twDecay, bc.twRelease);
            g.pitchDecay[l] = bc.pitchDecay;

            g.scanStepA.set (l, c.scanStepA);
            g.scanStepB.set (l, c.scanStepB);
            loadStyles (g.stylesA, l, c.scanStyleA);
            loadStyles (g.stylesB, l, c.scanStyleB);
            g.forwardOnlyA = g.forwardOnlyA && c.scanStyleA == 0;
            g.forwardOnlyB = g.forwardOnlyB && c.scanStyleB == 0;
            g.evoOffsetA.set (l, (double) values[sv::evoPhaseOff]);
            g.evoOffsetB.set (l, (double) values[sv::evoBPhaseOff]);
            g.twVelocity[l] = vc.twVelocityFactor;
            g.keyTerm[l] = vc.keyTerm;
            g.slewKA[l] = c.slewCoefficientA;
            g.slewKB[l] = c.slewCoefficientB;
            g.steppedA[l] = c.steppedA ? -1 : 0;
            g.steppedB[l] = c.steppedB ? -1 : 0;
            g.curveA[l] = sound.curveA.data();
            g.curveB[l] = sound.curveB.data();

            g.evoLfoStep.set (l, c.generatorSteps.evoIncrement);
            g.modLfoStep.set (l, c.generatorSteps.modIncrement);
            g.noiseStep.set (l, c.generatorSteps.noiseIncrement);
            g.noiseSmoothing[l] = c.generatorSteps.smoothing;
            g.lfoShape[l] = c.lfoShape;
            g.sineOnly = g.sineOnly && c.lfoShape == lfoSine;
            g.evoLfoPhase.set (l, voiceLfoPhases[(size_t) v]);
            g.modLfoPhase.set (l, voiceLfoPhases[(size_t) (numVoices + v)]);
            g.noisePhase.set (l, voice.noisePhase);
            g.steppedNoise[l] = voice.steppedNoise;
            g.smoothNoise[l] = voice.smoothNoise;

            g.evoLfoDepth[l] = c.evoLfoDepth;
            g.rTerm[l] = c.rTerm;
            g.waveStartA[l] = c.waveStartA;
            g.waveStartB[l] = c.waveStartB;
            g.positionLfoDepth[l] = c.positionLfoDepth;
            loadRouting (g.waveA, l, vc.source[VoiceRenderConstants::waveA], c.waveModAmtA, voice, vc);
            loadRouting (g.waveB, l, vc.source[VoiceRenderConstants::waveB], c.waveModAmtB, voice, vc);
            loadRouting (g.filterA, l, vc.source[VoiceRenderConstants::filterA], c.filtModAmtA, voice, vc);
            loadRouting (g.filterB, l, vc.source[VoiceRenderConstants::filterB], c.filtModAmtB, voice, vc);

            g.incrementA.set (l, vc.incrementA);
            g.incrementB.set (l, vc.incrementB);
            g.steadyPitch[l] = vc.steadyPitch;
            g.anyMovingPitch = g.anyMovingPitch || ! vc.steadyPitch;
            g.pitchEnvelopeAmount[l] = values[sv::pitchEnvAmt];
            loadRouting (g.pitchA, l, vc.source[VoiceRenderConstants::pitchA], c.pitchModAmtA, voice, vc);
            loadRouting (g.pitchB, l, vc.source[VoiceRenderConstants::pitchB], c.pitchModAmtB, voice, vc);
            g.jumpOffset[l] = voice.jumpOffset;
            g.jumpProbability[l] = values[sv::jumpProb];
            g.anyJump = g.anyJump || values[sv::jumpProb] > 0.0f;
            g.velocityFrameOffset[l] = voice.velocityFrameOffset;

            g.filterExponentBase[l] = c.filterExponentBase;
            g.filterEnvAmount[l] = values[sv::filterEnvAmt];
            g.twToFilter[l] = values[sv::twToFilter];
            g.keyFilterTerm[l] = vc.keyFilterTerm;
            g.macroVTerm[l] = c.macroVTerm;
            g.filterBase[l] = vc.filterBase;
            g.filterQ[l] = c.filterQ;
            g.filterType[l] = c.filterType;

            if (c.slotALoaded)
                loadTable (g.tableA, l, slots[(size_t) c.slotA], c.lastFrameA);
            if (c.slotBLoaded)
                loadTable (g.tableB, l, slots[(size_t) c.slotB], c.lastFrameB);
            g.gritStepsA[l] = c.gritSteps[0];
            g.gritStepsB[l] = c.gritSteps[1];
            g.anyGrit = g.anyGrit || c.gritSteps[0] > 0.0f;
            g.smoothA[l] = c.smoothA;
            g.smoothB[l] = c.smoothB;
            g.bitLevels[l] = c.bitLevels;
            g.anyFinish = g.anyFinish || c.smoothA > 0.001f || c.smoothB > 0.001f || c.bitLevels > 0.0f;
            g.frameSnapSteps[l] = c.frameSnapSteps;
            g.anySnap = g.anySnap || c.frameSnapSteps > 0.0f;
            g.anyRingSine = g.anyRingSine || (c.ring > 0.0f && ! (c.slotALoaded && c.slotBLoaded));
            g.interpolate[l] = c.interpolate ? -1 : 0;
            g.mixedInterpolation = g.mixedInterpolation || g.interpolate[l] != g.interpolate[0];
            g.stereoPhase.set (l, (double) c.stereoPhase);
            g.noStereoOffset = g.noStereoOffset && c.stereoPhase == 0.0f;
            g.stereoWidth[l] = c.stereoWidth;

            g.ring[l] = c.ring;
            g.oneMinusRing[l] = c.oneMinusRing;
            g.boost[l] = c.boost;
            g.onA[l] = c.onA;
            g.onB[l] = c.onB;
            g.mixA[l] = c.mixA;
            g.mixB[l] = c.mixB;
            g.panLeftA[l] = c.panLeftA;
            g.panRightA[l] = c.panRightA;
            g.panLeftB[l] = c.panLeftB;
            g.panRightB[l] = c.panRightB;
            g.ampVelocity[l] = vc.ampVelocityFactor;

            g.active[l] = voice.active ? -1 : 0;
            const EnvelopeState* envelopes[4] = { &voice.ampA, &voice.ampB, &voice.filterEnv, &voice.twEnv };
            for (int e = 0; e < 4; ++e)
            {
                g.stage[e][l] = envelopes[e]->stage;
                g.level[e][l] = envelopes[e]->level;
            }
            g.pitchLevel[l] = voice.pitchLevel;
            g.pitchDone[l] = voice.pitchDone ? -1 : 0;
            g.evoA.set (l, voice.evoPhaseA);
            g.evoB.set (l, voice.evoPhaseB);
            g.directionA.set (l, (double) voice.scanDirectionA);
            g.directionB.set (l, (double) voice.scanDirectionB);
            g.stoppedA.set (l, voice.scanStoppedA);
            g.stoppedB.set (l, voice.scanStoppedB);
            g.wrappedA[l] = voice.wrappedA ? -1 : 0;
            g.wrappedB[l] = voice.wrappedB ? -1 : 0;
            g.slewA[l] = voice.slewA;
            g.slewB[l] = voice.slewB;
            g.phaseA.set (l, voice.phaseA);
            g.phaseB.set (l, voice.phaseB);
            loadFilter (g, l, 0, voice.filterA);
            loadFilter (g, l, 1, voice.filterB);
        }
    }
    return true;
}

template <>
void MorvexAudioProcessor::renderLaneSample<width> (int sampleIndex, float& dryL, float& dryR, float& insL, float& insR,
                                             float& sendL, float& sendR)
{
    Buses buses (dryL, dryR, insL, insR, sendL, sendR);
    for (int gi = 0; gi < numLaneGroups; ++gi)
    {
        auto& g = laneGroups<VoiceGroup, width>()[gi];
        const Ints rendered = g.active;
        if (! any (rendered))
            continue;

        // 2. Amplitude envelopes; a voice whose two envelopes are idle ends here.
        const Ints stageBefore = g.stage[0];
        stepEnvelope (g.stage[0], g.level[0], g.envelope[0], rendered, blockEnvMode);
        if (blockEnvMode == envelopeModeFinish)
        {
            // Finish mode ignores note-offs, so the other envelopes follow oscillator A's own release.
            const Ints released = rendered & (g.stage[0] == (int) envelopeRelease) & (stageBefore != (int) envelopeRelease);
            for (int e = 1; e < 4; ++e)
                g.stage[e] = released ? splat ((int) envelopeRelease) : g.stage[e];
        }
        stepEnvelope (g.stage[1], g.level[1], g.envelope[1], rendered, envelopeModeNormal);
        const Ints sounding = rendered & ~((g.stage[0] == 0) & (g.stage[1] == 0));
        g.active = sounding;

        Floats outAL {}, outAR {}, outBL {}, outBR {};
        if (any (sounding))
        {
            // 3. Filter and pitch envelopes
            stepEnvelope (g.stage[2], g.level[2], g.envelope[2], sounding, envelopeModeNormal);
            {
                const Ints running = sounding & (g.pitchDone == 0);
                const Floats decayed = g.pitchLevel * g.pitchDecay;
                const Ints ended = running & ~(decayed >= 0.0001f);
                g.pitchLevel = running ? (ended ? Floats {} : decayed) : g.pitchLevel;
                g.pitchDone |= ended;
            }

            // 4. Modulation generators: the phases in lanes, then voice by voice the shapes
            // and the noise (the noise, and the noise shape, draw from the shared generator).
            const Longs run = wide (sounding);
            const Floats evoLfoPosition = stepLfoPhases (g.evoLfoPhase, g.evoLfoStep, run);
            Doubles noisePhase = g.noisePhase + g.noiseStep;
            const Longs noiseWrapped = run & (noisePhase >= 1.0);
            noisePhase = select (noiseWrapped, noisePhase - 1.0, noisePhase);
            keepGeneratorPhases (noisePhase, run);
            g.noisePhase = select (run, noisePhase, g.noisePhase);
            const Floats modLfoPosition = stepLfoPhases (g.modLfoPhase, g.modLfoStep, run);

            // Phase steps of lanes whose pitch moves: from this sample's glide, pitch envelope
            // and pitch routings (their sources as they stand after this voice's generators).
            Doubles incrementA = g.incrementA, incrementB = g.incrementB;
            const auto movePitch = [&] (int l, float sourceA, float sourceB)
            {
                const int v = g.voice[l], s = g.sound[l];
                const auto& c = soundRender[(size_t) s];
                const double P = pitchEnvelopeFactor (g.pitchEnvelopeAmount[l], g.pitchLevel[l]);
                const double f = glideFrequency (voices[(size_t) v], c.glideStep);
                const auto steps = phaseIncrements (f, P, lanePitchFactor, soundCoefficients[(size_t) s], voiceRender[(size_t) v], c,
                                                    pitchModulationRatio ((unsigned) c.pitchModSrcA, c.pitchModAmtA, &sourceA),
                                                    pitchModulationRatio ((unsigned) c.pitchModSrcB, c.pitchModAmtB, &sourceB),
                                                    currentSampleRate);
                incrementA.set (l, steps.a);
                incrementB.set (l, steps.b);
            };

            alignas (sizeof (Floats)) float evoValues[width] {}, modValues[width] {}, stepped[width], smooth[width], draws[width] {}, jumpDraws[width] {};
            alignas (sizeof (Floats)) std::int32_t jumped[width] {};
            store (stepped, g.steppedNoise);
            store (smooth, g.smoothNoise);
            const unsigned noiseWraps = laneBits (noiseWrapped);
            const auto generate = [&] (auto shapeOf, auto withJumps)
            {
                ShapeCache evoCache, modCache;
                for (int l = 0; l < g.count; ++l)
                {
                    if (sounding[l] == 0)
                        continue;
                    evoValues[l] = evoCache.valueAt (evoLfoPosition[l], shapeOf (l));
                    if (((noiseWraps >> l) & 1) != 0)
                        stepped[l] = sharedRandomBipolar();
                    draws[l] = sharedRandomBipolar();
                    modValues[l] = modCache.valueAt (modLfoPosition[l], shapeOf (l));
                    if constexpr (decltype (withJumps)::value)
                    {
                        smooth[l] += (draws[l] - smooth[l]) * g.noiseSmoothing[l];
                        // A frame jump's draws follow the voice's own: its phase A wraps on
                        // this sample's step.
                        if (! g.steadyPitch[l])
                        {
                            const float values[] = { modValues[l], stepped[l], smooth[l], g.pitchLevel[l], g.level[2][l], g.level[0][l] };
                            movePitch (l, routingSourceAt (g.pitchA, l, values), routingSourceAt (g.pitchB, l, values));
                        }
                        const float probability = g.jumpProbability[l];
                        if (probability > 0.0f && g.phaseA[l] + incrementA[l] >= 1.0)
                        {
                            const float r1 = sharedRandomDraw();
                            if (probability * 0.5f > r1)
                            {
                                jumped[l] = -1;
                                jumpDraws[l] = sharedRandomDraw();
                            }
                        }
                    }
                }
            };
            const auto sine = [] (int) { return (int) lfoSine; };
            const auto ownShape = [&g] (int l) { return g.lfoShape[l]; };
            if (g.anyJump)
            {
                g.sineOnly ? generate (sine, std::true_type {}) : generate (ownShape, std::true_type {});
                g.steppedNoise = load<Floats> (stepped);
                g.smoothNoise = load<Floats> (smooth);
            }
            else
            {
                g.sineOnly ? generate (sine, std::false_type {}) : generate (ownShape, std::false_type {});
                g.steppedNoise = load<Floats> (stepped);
                const Floats draw = load<Floats> (draws);
                g.smoothNoise = sounding ? g.smoothNoise + (draw - g.smoothNoise) * g.noiseSmoothing : g.smoothNoise;
            }

            SourceValues sources;
            const Floats evoLfo = load<Floats> (evoValues);
            sources.lfo = load<Floats> (modValues);
            sources.steppedNoise = g.steppedNoise;
            sources.smoothNoise = g.smoothNoise;

            // 5-6. Scans
            stepScans (g.evoA, g.directionA, g.stoppedA, g.wrappedA, g.scanStepA, g.stylesA, g.forwardOnlyA, run & ~g.stoppedA);
            stepScans (g.evoB, g.directionB, g.stoppedB, g.wrappedB, g.scanStepB, g.stylesB, g.forwardOnlyB, run & ~g.stoppedB);

            // 7. Curve positions
            const Floats uA = toFloats (wrapPhase (g.evoOffsetA + g.evoA));
            const Floats uB = toFloats (wrapPhase (g.evoOffsetB + g.evoB));

            // 8. Transwave envelope
            stepEnvelope (g.stage[3], g.level[3], g.envelope[3], sounding, envelopeModeNormal);
            const Floats T = g.twVelocity * g.level[3];
            const Floats K = g.keyTerm;

            // 9-10. Curve values with slew
            const Floats curveA = slewCurves (curveValues (g.curveA, g.pointsA, uA, g.steppedA), g.slewA, g.wrappedA, g.slewKA, g.steppedA, sounding);
            const Floats curveB = slewCurves (curveValues (g.curveB, g.pointsB, uB, g.steppedB), g.slewB, g.wrappedB, g.slewKB, g.steppedB, sounding);

            // 11. Frame positions
            sources.pitchEnvelope = g.pitchLevel;
            sources.filterEnvelope = g.level[2];
            sources.ampEnvelope = g.level[0];
            const Floats evoTerm = evoLfo * g.evoLfoDepth;
            const Floats waveA = routingTerm (g.waveA, sources);
            const Floats waveB = routingTerm (g.waveB, sources);
            Floats posA = clampUnit (T + curveA + evoTerm + K + g.rTerm + g.waveStartA + waveA);
            Floats posB = clampUnit (T + curveB + evoTerm + K + g.rTerm + g.waveStartB + waveB);
            if (g.anySnap)
            {
                const Ints snap = g.frameSnapSteps > 0.0f;
                posA = snap ? lanes::round (posA * g.frameSnapSteps) / g.frameSnapSteps : posA;
                posB = snap ? lanes::round (posB * g.frameSnapSteps) / g.frameSnapSteps : posB;
            }

            // 12. Display feeds, kept per lane and published by finishLaneRender
            g.shownPositionA = sounding ? posA : g.shownPositionA;
            g.shownPositionB = sounding ? posB : g.shownPositionB;
            g.shownEvoA = sounding ? toFloats (g.evoA) : g.shownEvoA;
            g.shownEvoB = sounding ? clampUnit (toFloats (g.evoB)) : g.shownEvoB;
            g.shownRank = sounding ? splat (2 * sampleIndex + 2) : g.shownRank;

            // 13-16. Phase steps of lanes whose pitch moves (with frame jumps, found above)
            if (g.anyMovingPitch && ! g.anyJump)
            {
                const Floats pitchSourceA = routingSource (g.pitchA, sources);
                const Floats pitchSourceB = routingSource (g.pitchB, sources);
                for (int l = 0; l < g.count; ++l)
                    if (sounding[l] != 0 && ! g.steadyPitch[l])
                        movePitch (l, pitchSourceA[l], pitchSourceB[l]);
            }

            // 17. Phases; a step of a cycle or more per sample still lands inside 0 .. 1.
            {
                Doubles a = g.phaseA + incrementA, b = g.phaseB + incrementB;
                const Longs overA = a >= 1.0, overB = b >= 1.0;
                if (any (overA))
                    a = select (overA, wrapPhase (a), a);
                if (any (overB))
                    b = select (overB, wrapPhase (b), b);
                a = select ((a >= 0.0) & (a < 1.0), a, Doubles {});
                b = select ((b >= 0.0) & (b < 1.0), b, Doubles {});
                g.phaseA = select (run, a, g.phaseA);
                g.phaseB = select (run, b, g.phaseB);
            }

            // A jump moves the frame by the second draw, from this sample's position.
            if (g.anyJump)
            {
                const Ints jumpMask = load<Ints> (jumped);
                g.jumpOffset = jumpMask ? load<Floats> (jumpDraws) - posA : g.jumpOffset;
            }

            // 18. Frame fractions
            const Floats L = sources.lfo * g.positionLfoDepth;
            const Floats frameA = wrapUnit (g.jumpOffset + posA + g.velocityFrameOffset + L);
            const Floats frameB = wrapUnit (g.jumpOffset + posB + g.velocityFrameOffset + L);

            // 28. Cutoffs and the filters' coefficients
            const Floats exponent = g.filterExponentBase + g.filterEnvAmount * g.level[2] * 6.0f
                                    + T * g.twToFilter * 4.0f + g.keyFilterTerm + g.macroVTerm;
            const Floats cutoff[2] = { limit (20.0f, 20000.0f, fastExp2 (exponent + routingTerm (g.filterA, sources)) * g.filterBase),
                                       limit (20.0f, 20000.0f, fastExp2 (exponent + routingTerm (g.filterB, sources)) * g.filterBase) };
            for (int pair = 0; pair < 2; ++pair)
            {
                const Ints cached = (g.filterType == g.lastType[pair])
                                    & (magnitude (cutoff[pair] - g.lastFrequency[pair]) < g.lastFrequency[pair] * 0.0015f)
                                    & (magnitude (g.filterQ - g.lastQ[pair]) < 0.002f);
                const Ints recompute = sounding & ~cached;
                if (! any (recompute))
                    continue;
                for (int l = 0; l < g.count; ++l)
                {
                    if (recompute[l] == 0)
                        continue;
                    auto& voice = voices[(size_t) g.voice[l]];
                    auto& filter = pair == 0 ? voice.filterA : voice.filterB;
                    filter.setCoefficients (g.filterType[l], cutoff[pair][l], g.filterQ[l], currentSampleRate);
                    loadCoefficients (g, l, pair, filter);
                }
            }

            // 20-24. Stereo reads
            Floats aL, aR, bL, bR;
            Doubles phaseA = g.phaseA, phaseB = g.phaseB, stereoPhaseB;
            {
                const FramePairs pairA (g.tableA, frameA);
                const FramePairs pairB (g.tableB, frameB);

                // 20. Grit holds the read phase to N steps per cycle.
                if (g.anyGrit)
                {
                    const Longs grit = wide (g.gritStepsA > 0.0f);
                    const Doubles stepsA = toDoubles (g.gritStepsA), stepsB = toDoubles (g.gritStepsB);
                    phaseA = select (grit, wrapPhase (floorOf (stepsA * phaseA) / stepsA), phaseA);
                    phaseB = select (grit, wrapPhase (floorOf (stepsB * phaseB) / stepsB), phaseB);
                }

                // 21. Stereo offsets
                const Doubles stereoPhaseA = wrapPhase (g.stereoPhase + phaseA);
                stereoPhaseB = wrapPhase (g.stereoPhase + phaseB);
                // With no stereo offset in any lane, each second read is at the same phase
                // as the first and gives the same value.
                Floats a1, a2, b1, b2;
                const auto readAll = [&] (auto interpolate)
                {
                    constexpr bool on = decltype (interpolate)::value;
                    const auto readAt = [&g] (const FramePairs& pair, const VoiceGroup::Table& table, Doubles phase, Floats smooth)
                    {
                        const Floats r = pair.read<on> (table.cycle, table.cycleD, table.loaded, phase);
                        return g.anyFinish ? finishRead (r, phase, smooth, g.bitLevels) : r;
                    };
                    a1 = readAt (pairA, g.tableA, phaseA, g.smoothA);
                    b1 = readAt (pairB, g.tableB, stereoPhaseB, g.smoothB);
                    a2 = g.noStereoOffset ? a1 : readAt (pairA, g.tableA, stereoPhaseA, g.smoothA);
                    b2 = g.noStereoOffset ? b1 : readAt (pairB, g.tableB, phaseB, g.smoothB);
                };
                if (g.mixedInterpolation)
                {
                    // Sounds of both read styles: each lane keeps its own.
                    readAll (std::true_type {});
                    const Floats i1 = a1, i2 = a2, i3 = b1, i4 = b2;
                    readAll (std::false_type {});
                    a1 = g.interpolate ? i1 : a1;
                    a2 = g.interpolate ? i2 : a2;
                    b1 = g.interpolate ? i3 : b1;
                    b2 = g.interpolate ? i4 : b2;
                }
                else if (g.interpolate[0] != 0)
                    readAll (std::true_type {});
                else
                    readAll (std::false_type {});

                pairA.prefetch (g.tableA.cycle, g.tableA.cycleD, g.tableA.loaded, phaseA, incrementA);
                pairB.prefetch (g.tableB.cycle, g.tableB.cycleD, g.tableB.loaded, phaseB, incrementB);
                if (! g.noStereoOffset)
                {
                    pairA.prefetch (g.tableA.cycle, g.tableA.cycleD, g.tableA.loaded, stereoPhaseA, incrementA);
                    pairB.prefetch (g.tableB.cycle, g.tableB.cycleD, g.tableB.loaded, stereoPhaseB, incrementB);
                }
                const Floats midA = (a1 + a2) * 0.5f, sideA = (a1 - a2) * 0.5f * g.stereoWidth;
                const Floats midB = (b1 + b2) * 0.5f, sideB = (b1 - b2) * 0.5f * g.stereoWidth;
                aL = g.tableA.loaded ? midA + sideA : Floats {};
                aR = g.tableA.loaded ? midA - sideA : Floats {};
                bL = g.tableB.loaded ? midB + sideB : Floats {};
                bR = g.tableB.loaded ? midB - sideB : Floats {};
            }

            // 25-27. Ring modulation, gains and outputs
            const Floats r = g.ring;
            const Ints ringOn = r > 0.0f;
            Floats aSigL = aL, aSigR = aR, bSigL = bL, bSigR = bR;
            if (g.anyRingSine)
            {
                // An empty slot rings as a sine at its read phase.
                alignas (sizeof (Floats)) float sineA[width] {}, sineB[width] {};
                for (int l = 0; l < g.count; ++l)
                {
                    if (sounding[l] == 0 || ringOn[l] == 0)
                        continue;
                    if (g.tableA.loaded[l] == 0)
                        sineA[l] = (float) std::sin (twoPi * phaseA[l]);
                    if (g.tableB.loaded[l] == 0)
                        sineB[l] = (float) std::sin (twoPi * stereoPhaseB[l]);
                }
                const Floats sa = load<Floats> (sineA), sb = load<Floats> (sineB);
                aSigL = g.tableA.loaded ? aL : sa;
                aSigR = g.tableA.loaded ? aR : sa;
                bSigL = g.tableB.loaded ? bL : sb;
                bSigR = g.tableB.loaded ? bR : sb;
            }
            const Floats ringL = ringOn ? bSigL * aSigL : Floats {};
            const Floats ringR = ringOn ? bSigR * aSigR : Floats {};
            const Floats gA = g.ampVelocity * g.level[0];
            const Floats gB = g.ampVelocity * g.level[1];
            const Floats G = (g.onB * gB * g.mixB + g.onA * gA * g.mixA) * 0.5f;
            const Floats dry = g.oneMinusRing;
            outAL = (gA * aL * g.onA * g.panLeftA * g.mixA * 0.75f * dry + G * ringL * r) * g.boost;
            outAR = (gA * aR * g.onA * g.panRightA * g.mixA * 0.75f * dry + G * ringR * r) * g.boost;
            outBL = gB * bL * g.onB * g.panLeftB * g.mixB * 0.75f * dry * g.boost;
            outBR = gB * bR * g.onB * g.panRightB * g.mixB * 0.75f * dry * g.boost;

            // Both stereo filters: stage 1, then stage 2, of every channel.
            Floats x[4] = { outAL, outAR, outBL, outBR };
            if (any (~sounding))
                filterLanes<false> (g.filter, x, sounding);
            else
                filterLanes<true> (g.filter, x, sounding);
            outAL = x[0] * g.layers;
            outAR = x[1] * g.layers;
            outBL = x[2] * g.layers;
            outBR = x[3] * g.layers;
        }
        else
        {
            const Floats zero {};
            outAL = outAR = outBL = outBR = zero * g.layers;
        }

        addGroup (buses, rendered, g.insertA, g.insertB, outAL, outAR, outBL, outBR);
    }
    buses.store (dryL, dryR, insL, insR, sendL, sendR);
}

template <>
void MorvexAudioProcessor::finishLaneRender<width>()
{
    for (int gi = 0; gi < numLaneGroups; ++gi)
    {
        const auto& g = laneGroups<VoiceGroup, width>()[gi];
        for (int l = 0; l < g.count; ++l)
        {
            // The display keeps the last write: a later sample, or on the same sample the later
            // voice in voice order (the voice-by-voice ones come after every lane).
            const auto slot = (size_t) (2 * g.sound[l]);
            if (g.shownRank[l] > 0 && g.shownRank[l] >= blockDisplayRank[slot])
            {
                blockFramePosition[slot] = g.shownPositionA[l];
                blockFramePosition[slot + 1] = g.shownPositionB[l];
                blockEvoPhase[slot] = g.shownEvoA[l];
                blockEvoPhase[slot + 1] = g.shownEvoB[l];
                blockDisplayRank[slot] = blockDisplayRank[slot + 1] = g.shownRank[l];
            }

            auto& voice = voices[(size_t) g.voice[l]];
            voice.active = g.active[l] != 0;
            EnvelopeState* envelopes[4] = { &voice.ampA, &voice.ampB, &voice.filterEnv, &voice.twEnv };
            for (int e = 0; e < 4; ++e)
            {
                envelopes[e]->stage = g.stage[e][l];
                envelopes[e]->level = g.level[e][l];
            }
            voice.pitchLevel = g.pitchLevel[l];
            voice.pitchDone = g.pitchDone[l] != 0;
            voice.evoPhaseA = g.evoA[l];
            voice.evoPhaseB = g.evoB[l];
            voice.scanDirectionA = (int) g.directionA[l];
            voice.scanDirectionB = (int) g.directionB[l];
            voice.scanStoppedA = g.stoppedA[l] != 0;
            voice.scanStoppedB = g.stoppedB[l] != 0;
            voice.wrappedA = g.wrappedA[l] != 0;
            voice.wrappedB = g.wrappedB[l] != 0;
            voice.slewA = g.slewA[l];
            voice.slewB = g.slewB[l];
            voiceLfoPhases[(size_t) g.voice[l]] = g.evoLfoPhase[l];
            voiceLfoPhases[(size_t) (numVoices + g.voice[l])] = g.modLfoPhase[l];
            voice.noisePhase = g.noisePhase[l];
            voice.steppedNoise = g.steppedNoise[l];
            voice.smoothNoise = g.smoothNoise[l];
            voice.jumpOffset = g.jumpOffset[l];
            voice.phaseA = g.phaseA[l];
            voice.phaseB = g.phaseB[l];
            storeFilter (g, l, 0, voice.filterA);
            storeFilter (g, l, 1, voice.filterB);
        }
    }
    numLaneGroups = 0;
}
