/*
 * Runs one stereo sample at a time through a selected insert algorithm. process cleans the input
 * and keeps a dry copy, runAlgorithm passes the pair through one or more processors that rewrite
 * it in place, and the result is scaled, clipped and blended with the dry copy. Processors find
 * their memory in the unit, so an algorithm's sound depends on the samples that came before it.
 * prepare has to accept a sample rate first, because it sizes the delay lines and sets the rate
 * used for delays, phases and filters.
 */
#include "EffectsUnit.h"
#include "EffectProcessors.h"

#include <algorithm>
#include <cmath>

namespace
{
float finiteOrZero (float v) { return std::isfinite (v) ? v : 0.0f; }

// Brings a read position into 0 <= t < window; one step covers every normal move, fmod the
// rest (a position left over from another rate), and a non-finite one restarts at 0.
void wrapInto (double& t, double window)
{
    if (t < 0.0)
        t += window;
    else if (t >= window)
        t -= window;

    // The negated test also catches NaN. With a window of 1984.5, t = 5000 becomes 3015.5 after
    // the single step, is still outside, and fmod brings it to 1031.
    if (! (t >= 0.0 && t < window))
    {
        t = std::isfinite (t) ? std::fmod (t, window) : 0.0;
        if (t < 0.0)
            t += window;
        // A tiny negative remainder plus the window can round up to the window itself, which is
        // outside the range, so it restarts at 0.
        if (! (t >= 0.0 && t < window))
            t = 0.0;
    }
}

// The values start at 0, so none equals the initial cachedKind of -1 and the first set call on a
// filter computes its coefficients.
enum FilterKind
{
    bandPassKind,
    peakingKind,
    lowPassKind,
    highPassKind
};
} // namespace

// Indexed by algorithm number and applied before the clip, so an entry also decides how soon that
// algorithm reaches the clip.
const std::array<float, EffectsUnit::numAlgorithms> EffectsUnit::insertGains {
    0.9f,  0.85f, 0.85f, 0.9f,  0.85f, 0.9f,  0.85f, 0.8f,  0.9f,  0.9f,  // 0..9
    0.8f,  0.8f,  0.8f,  0.85f, 0.8f,  0.8f,  0.85f, 0.8f,  0.8f,  0.75f, // 10..19
    0.75f, 0.8f,  0.85f, 0.7f,  0.45f, 0.45f, 0.5f,  0.45f, 0.55f, 0.35f, // 20..29
    0.85f, 0.7f,  0.75f, 0.85f, 0.85f, 0.5f,  0.4f,  0.7f,  0.75f, 0.7f,  // 30..39
    0.8f                                                                  // 40
};

//==============================================================================
float EffectsUnit::Filter::process (float x)
{
    const auto& c = coefficients;
    const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    // The test comes before the memory shifts, so a non-finite output never enters the history,
    // from where the feedback terms would carry it into later samples.
    if (! std::isfinite (y))
    {
        clearMemory();
        return 0.0f;
    }
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

// This is more than a query: a miss stores the new key at once, so the caller must compute the
// matching coefficients straight afterwards. A NaN setting never equals itself and therefore
// misses every time.
bool EffectsUnit::Filter::isCached (int kind, float frequency, float q, float gainDb, double rate)
{
    if (kind == cachedKind && frequency == cachedFrequency && q == cachedQ && gainDb == cachedGain && rate == cachedRate)
        return true;
    cachedKind = kind;
    cachedFrequency = frequency;
    cachedQ = q;
    cachedGain = gainDb;
    cachedRate = rate;
    return false;
}

void EffectsUnit::Filter::setBandPass (float frequency, float q, double rate)
{
    if (! isCached (bandPassKind, frequency, q, 0.0f, rate))
        coefficients.setBandPass (frequency, q, rate);
}

void EffectsUnit::Filter::setPeaking (float frequency, float q, float gainDb, double rate)
{
    if (! isCached (peakingKind, frequency, q, gainDb, rate))
        coefficients.setPeaking (frequency, q, gainDb, rate);
}

void EffectsUnit::Filter::setLowPass (float frequency, float q, double rate)
{
    if (! isCached (lowPassKind, frequency, q, 0.0f, rate))
        coefficients.setLowPass (frequency, q, rate);
}

void EffectsUnit::Filter::setHighPass (float frequency, float q, double rate)
{
    if (! isCached (highPassKind, frequency, q, 0.0f, rate))
        coefficients.setHighPass (frequency, q, rate);
}

//==============================================================================
bool EffectsUnit::prepare (double rate)
{
    // Written as a negated range test so that a NaN rate is refused as well.
    if (! (rate >= HallReverb::minSampleRate && rate <= HallReverb::maxSampleRate))
        return false;

    sampleRate = rate;
    // 1.2 seconds holds the longest reads made here: the doubler's right side reaches 1.02 * 0.55
    // = 0.561 s and the last tap of the multi-tap delay 0.4 s.
    for (auto& line : longDelay)
        line.setLength (std::max (8, 8 + static_cast<int> (1.2 * rate)));
    for (auto& line : modDelay)
        line.setLength (8 + static_cast<int> (0.05 * rate));
    for (auto& line : pitchDelay)
        line.setLength (8 + static_cast<int> (0.1 * rate));

    // The rate has already passed the same limits that the reverb checks, so its result needs no
    // test.
    reverb.prepare (rate);

    for (auto* lines : { &longDelay, &modDelay, &pitchDelay })
        for (auto& line : *lines)
            line.clear();
    for (auto& channel : phaserState)
        std::fill (std::begin (channel), std::end (channel), 0.0f);
    // Only the signal memory is cleared. The coefficients may stay, because the rate is part of
    // the cache key and a new rate forces new ones.
    for (auto& filter : filters)
        filter.clearMemory();
    reverb.clear();

    lfoPhase = secondPhase = spinnerPhase = 0.0;
    pitchTap[0] = 0.0;
    follower = reverbFollower = compFollower = gateGain = 0.0f;
    feedback[0] = feedback[1] = 0.0f;
    chatterVowel = 0.0f;
    chatterGain = 1.0f;
    // Zero makes the first chatterBox sample draw a vowel at once instead of waiting out a hold.
    chatterCountdown = 0;
    return true;
}

float EffectsUnit::amountFor (float variation, float macroM)
{
    const float x = variation + 0.5f * macroM;
    // std::clamp hands a NaN back unchanged, so the finite test has to come first. An infinite sum
    // also gives 0, not 1.
    return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f;
}

int EffectsUnit::algorithmFor (float fxAlgo)
{
    if (! (fxAlgo > 0.0f))
        return 0;
    // The upper limit is tested before the cast, since converting a float too large for int is
    // undefined. 39.7 gives 39, and 40 or more gives 40.
    return fxAlgo >= static_cast<float> (numAlgorithms - 1) ? numAlgorithms - 1 : static_cast<int> (fxAlgo);
}

float EffectsUnit::clip (float v)
{
    // 2.5 becomes 2.5 / 2.5 = 1 and -2.5 becomes -1, so this is a hard limit. Infinity would turn
    // into NaN here, which is why process replaces non-finite values before calling it.
    if (v > 1.0f || v < -1.0f)
        return v / ((std::abs (v) + 1.0f) - 1.0f);
    return v;
}

void EffectsUnit::process (float& left, float& right, int algorithm, float amount, float mix)
{
    if (! (mix > 1.0e-4f))
        return;

    // The input is cleaned before any processor sees it, because a NaN written to a delay line
    // with feedback would keep circulating.
    const float dryL = finiteOrZero (left);
    const float dryR = finiteOrZero (right);
    const float x = std::isfinite (amount) ? std::clamp (amount, 0.0f, 1.0f) : 0.0f;
    const int algo = std::clamp (algorithm, 0, numAlgorithms - 1);

    float l = dryL;
    float r = dryR;
    runAlgorithm (algo, l, r, x);

    const float gain = insertGains[static_cast<size_t> (algo)];
    l = clip (finiteOrZero (l * gain));
    r = clip (finiteOrZero (r * gain));

    left = dryL * (1.0f - mix) + l * mix;
    right = dryR * (1.0f - mix) + r * mix;
}

// The calls within a case stand in signal order, each taking the previous one's output, so
// swapping two of them changes the sound: reverb into chorus is case 11, chorus into reverb case
// 14.
void EffectsUnit::runAlgorithm (int algorithm, float& l, float& r, float x)
{
    auto& u = *this;
    switch (algorithm)
    {
        case 0: ParametricEqEffect::process (u, l, r, x); break;
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
            // Algorithms 1 to 8 map to reverb rows 0 to 7; the combined algorithms further down
            // use row 0.
            applyReverbVariation (u, l, r, x, algorithm - 1);
            break;
        case 9: ChorusEffect::process (u, l, r, x); break;
        case 10: eightVoiceChorus (l, r, x); break;
        case 11: applyReverbVariation (u, l, r, x, 0); ChorusEffect::process (u, l, r, x); break;
        case 12: applyReverbVariation (u, l, r, x, 0); FlangerEffect::process (u, l, r, x); break;
        case 13: applyReverbVariation (u, l, r, x, 0); PhaserEffect::process (u, l, r, x); break;
        case 14: ChorusEffect::process (u, l, r, x); applyReverbVariation (u, l, r, x, 0); break;
        case 15: FlangerEffect::process (u, l, r, x); applyReverbVariation (u, l, r, x, 0); break;
        case 16: PhaserEffect::process (u, l, r, x); applyReverbVariation (u, l, r, x, 0); break;
        case 17: ParametricEqEffect::process (u, l, r, x); applyReverbVariation (u, l, r, x, 0); break;
        case 18: spinner (l, r, x); applyReverbVariation (u, l, r, x, 0); break;
        case 19: DoublerEffect::process (u, l, r, x); ChorusEffect::process (u, l, r, x); break;
        case 20: DoublerEffect::process (u, l, r, x); FlangerEffect::process (u, l, r, x); break;
        case 21: DoublerEffect::process (u, l, r, x); PhaserEffect::process (u, l, r, x); break;
        case 22: DoublerEffect::process (u, l, r, x); ParametricEqEffect::process (u, l, r, x); break;
        case 23: multiTapDelay (l, r, x); break;
        case 24: OverdriveEffect::process (u, l, r, x); ChorusEffect::process (u, l, r, x); break;
        case 25: OverdriveEffect::process (u, l, r, x); FlangerEffect::process (u, l, r, x); break;
        case 26: OverdriveEffect::process (u, l, r, x); PhaserEffect::process (u, l, r, x); break;
        case 27: OverdriveEffect::process (u, l, r, x); autowah (l, r, x); break;
        // The reduced amount shortens the echo as well as its feedback: at x = 1 the doubler's
        // left delay is 0.03 + 0.52 * 0.7 = 0.394 s instead of 0.55 s.
        case 28: ResonantFilterEffect::process (u, l, r, x); DoublerEffect::process (u, l, r, x * 0.7f); break;
        case 29:
            OverdriveEffect::process (u, l, r, x);
            ResonantFilterEffect::process (u, l, r, x);
            DoublerEffect::process (u, l, r, x * 0.7f);
            break;
        case 30: pitchDetune (l, r, x); break;
        case 31: chatterBox (l, r, x); break;
        case 32: formantMorph (l, r, x); break;
        case 33: rotarySpeaker (l, r, x); break;
        case 34: tunableSpeaker (l, r, x); break;
        case 35: guitarAmp (l, r, x); break;
        case 36:
            OverdriveEffect::process (u, l, r, x);
            DoublerEffect::process (u, l, r, x * 0.6f);
            TremoloEffect::process (u, l, r, x);
            break;
        case 37:
            CompressorEffect::process (u, l, r, x);
            DoublerEffect::process (u, l, r, x * 0.6f);
            TremoloEffect::process (u, l, r, x);
            break;
        case 38:
            ParametricEqEffect::process (u, l, r, x);
            CompressorEffect::process (u, l, r, x);
            gate (l, r, x);
            break;
        case 39:
            ParametricEqEffect::process (u, l, r, x);
            ChorusEffect::process (u, l, r, x);
            DoublerEffect::process (u, l, r, x * 0.6f);
            break;
        case 40: envelopeVocoder (l, r, x); break;
        default: break;
    }
}

//==============================================================================
void EffectsUnit::eightVoiceChorus (float& left, float& right, float x)
{
    // Depth is 2.5 to 9.5 ms around a 14 ms centre, so at x = 1 the reads sweep from 4.5 to 23.5
    // ms, within the 50 ms line.
    const double depth = (2.5f + 7.0f * x) * sampleRate / 1000.0;
    advance (lfoPhase, 0.1f + 0.9f * x);

    modDelay[0].write (left);
    modDelay[1].write (right);

    const double centre = 0.014 * sampleRate;
    float wetL = 0.0f;
    float wetR = 0.0f;
    // Left takes the voices at 0, 0.25, 0.5 and 0.75 turns, right those at 0.125, 0.375, 0.625 and
    // 0.875, so the sides never sweep in step.
    for (int i = 0; i < 8; i += 2)
    {
        wetL += modDelay[0].read (centre + depth * sinTurns (lfoPhase + i * 0.125));
        wetR += modDelay[1].read (centre + depth * sinTurns (lfoPhase + (i + 1) * 0.125));
    }

    left = 0.32f * wetL + 0.45f * left;
    right = 0.32f * wetR + 0.45f * right;
}

void EffectsUnit::spinner (float& left, float& right, float x)
{
    advance (spinnerPhase, 2.0f + 9.0f * x);
    const float s = sinTurns (spinnerPhase);
    const float c = cosTurns (spinnerPhase);

    modDelay[0].write (left);
    modDelay[1].write (right);

    const double base = 0.003 * sampleRate;
    const double sweep = 0.0026 * sampleRate;
    // The delay follows the sine and the level the cosine, with the right side mirrored. At phase
    // 0 both delays are halfway through the sweep while left plays at 1.0 and right at 0.2.
    left = modDelay[0].read (base + sweep * (0.5f + 0.5f * s)) * (0.6f + 0.4f * c);
    right = modDelay[1].read (base + sweep * (0.5f - 0.5f * s)) * (0.6f - 0.4f * c);
}

void EffectsUnit::multiTapDelay (float& left, float& right, float x)
{
    // The four taps alternate left, right, left, right at a quarter, half, three quarters and all
    // of t, with falling weights 0.85, 0.65, 0.5 and 0.38.
    const double t = (0.05f + 0.35f * x) * sampleRate;
    const float tapsL = 0.85f * longDelay[0].read (0.25 * t) + 0.5f * longDelay[0].read (0.75 * t);
    const float tapsR = 0.65f * longDelay[1].read (0.5 * t) + 0.38f * longDelay[1].read (t);

    // Feedback crosses sides and reaches 0.45 at most. With tap weights summing to 1.35 and 1.03,
    // each crossing scales the signal by less than 1, so the echoes die away.
    const float f = 0.1f + 0.35f * x;
    longDelay[0].write (left + f * tapsR);
    longDelay[1].write (right + f * tapsL);

    left = left + 0.7f * tapsL;
    right = right + 0.7f * tapsR;
}

void EffectsUnit::autowah (float& left, float& right, float x)
{
    // The envelope rises ten times faster than it falls, so the filter opens quickly on a note and
    // closes slowly. At x = 0 an envelope of 0.1 gives c = 0.4 and a centre of 1480 Hz.
    follow (follower, (std::abs (left) + std::abs (right)) / 2.0f, 0.005f, 0.0005f);
    const float c = std::clamp (follower * (4.0f + 14.0f * x), 0.0f, 1.0f);
    const float frequency = 200.0f + 3200.0f * c;
    const float q = 2.0f + 6.0f * x;

    filters[6].setBandPass (frequency, q, sampleRate);
    filters[7].setBandPass (frequency, q, sampleRate);
    left = 2.2f * filters[6].process (left);
    right = 2.2f * filters[7].process (right);
}

void EffectsUnit::pitchDetune (float& left, float& right, float x)
{
    const double cents = 3.0f + 22.0f * x;
    const double up = std::pow (2.0, cents / 1200.0);
    const double down = std::pow (2.0, -cents / 1200.0);
    const double window = 0.045 * sampleRate;

    pitchDelay[0].write (left);
    pitchDelay[1].write (right);

    // A tap that shrinks reads faster than the line is written, which raises the pitch, so left
    // goes up and right goes down. At x = 1 the left tap moves by about -0.0145 samples per sample
    // and at 44100 Hz crosses its window in about 3.1 s.
    pitchTap[0] += 1.0 - up;
    wrapInto (pitchTap[0], window);
    pitchTap[1] += 1.0 - down;
    wrapInto (pitchTap[1], window);

    left = 0.75f * pitchShift (window, pitchDelay[0], pitchTap[0]) + 0.55f * left;
    right = 0.75f * pitchShift (window, pitchDelay[1], pitchTap[1]) + 0.55f * right;
}

void EffectsUnit::chatterBox (float& left, float& right, float x)
{
    if (--chatterCountdown <= 0)
    {
        // The hold time at 44100 Hz runs from 11025 samples at x = 0 to 1837 at x = 1, and is
        // never shorter than 16 samples.
        chatterCountdown = std::max (16, static_cast<int32_t> (sampleRate / (4.0f + 20.0f * x)));
        // The vowel is drawn before the gain from the same generator, so the order of these two
        // lines fixes the sequence. About three draws in four play at full level, the rest at
        // 0.15.
        chatterVowel = rng.nextFloat();
        chatterGain = rng.nextFloat() > 0.25f ? 1.0f : 0.15f;
    }

    const auto formants = vowelFormants (chatterVowel);
    FormantFilterEffect::process (*this, left, right, formants.data(), 12.0f, 1.0f);
    left *= chatterGain;
    right *= chatterGain;
}

void EffectsUnit::formantMorph (float& left, float& right, float x)
{
    advance (lfoPhase, 0.05f + 1.2f * x);
    // The sine is mapped to 0..1, so the vowels are swept forwards and then backwards without a
    // jump at the end of the table.
    const auto formants = vowelFormants (0.5f + 0.5f * sinTurns (lfoPhase));
    FormantFilterEffect::process (*this, left, right, formants.data(), 8.0f, 0.9f);
}

void EffectsUnit::rotarySpeaker (float& left, float& right, float x)
{
    const float horn = 0.8f + 6.5f * x;
    advance (lfoPhase, horn);
    // The drum turns at 0.28 of the horn rate on its own phase, for example 2.04 Hz against 7.3 Hz
    // at x = 1.
    advance (secondPhase, 0.28f * horn);
    const float sh = sinTurns (lfoPhase);
    const float sd = sinTurns (secondPhase);

    modDelay[0].write (left);
    modDelay[1].write (right);
    const double base = 0.004 * sampleRate;
    const float hornL = modDelay[0].read (base + (0.5f + 0.5f * sh) * 0.0016 * sampleRate);
    const float hornR = modDelay[1].read (base + (0.5f - 0.5f * sh) * 0.0016 * sampleRate);

    // These settings are constant, so after the first sample the calls normally end at the cache
    // test.
    for (size_t k = 8; k <= 9; ++k)
        filters[k].setLowPass (800.0f, 0.7f, sampleRate);
    for (size_t k = 10; k <= 11; ++k)
        filters[k].setHighPass (800.0f, 0.7f, sampleRate);

    const float hornOutL = filters[10].process (hornL);
    const float hornOutR = filters[11].process (hornR);
    // The drum path filters the undelayed input, so left and right must not be overwritten before
    // both drum filters have run.
    const float drumL = filters[8].process (left);
    const float drumR = filters[9].process (right);

    left = hornOutL * (0.7f + 0.3f * sh) + drumL * (0.8f + 0.2f * sd);
    right = drumR * (0.8f - 0.2f * sd) + hornOutR * (0.7f - 0.3f * sh);
}

void EffectsUnit::tunableSpeaker (float& left, float& right, float x)
{
    // Equal steps of x give equal frequency ratios: 120 Hz at 0, about 537 Hz at 0.5 and 2400 Hz
    // at 1.
    const float frequency = 120.0f * std::pow (20.0f, x);
    float* channel[2] = { &left, &right };
    for (size_t c = 0; c < 2; ++c)
    {
        auto& peak = filters[6 + c];
        auto& lowPass = filters[8 + c];
        // The peak comes before the tanh, so the boosted band saturates first, and the low-pass
        // then softens the harmonics this creates.
        peak.setPeaking (frequency, 6.0f, 14.0f, sampleRate);
        lowPass.setLowPass (3800.0f, 0.9f, sampleRate);
        *channel[c] = lowPass.process (std::tanh (1.6f * peak.process (*channel[c])));
    }
}

void EffectsUnit::guitarAmp (float& left, float& right, float x)
{
    const float drive = 2.0f + 40.0f * x;
    // The makeup gain falls from 0.71 to 0.15 as drive rises from 2 to 42, so quiet input still
    // gains by the square root of the drive while saturated peaks get smaller.
    const float makeup = 1.0f / std::sqrt (drive);
    float* channel[2] = { &left, &right };
    for (size_t c = 0; c < 2; ++c)
    {
        auto& highPass = filters[10 + c];
        auto& peak = filters[6 + c];
        auto& lowPass = filters[8 + c];
        highPass.setHighPass (90.0f, 0.7f, sampleRate);
        peak.setPeaking (2200.0f, 1.6f, 3.0f, sampleRate);
        lowPass.setLowPass (4200.0f, 1.1f, sampleRate);

        const float v = drive * highPass.process (*channel[c]);
        // The two halves are shaped differently, which adds even harmonics: 2 gives 0.96 and -2
        // gives about -0.78.
        const float shaped = v >= 0.0f ? std::tanh (v) : 0.85f * std::tanh (0.8f * v);
        *channel[c] = lowPass.process (peak.process (shaped)) * makeup;
    }
}

void EffectsUnit::gate (float& left, float& right, float x)
{
    follow (follower, std::max (std::abs (left), std::abs (right)), 0.05f, 0.0006f);
    // The louder channel opens the gate, at a threshold from 0.005 to 0.065, and one gain serves
    // both sides so the stereo balance holds.
    const float open = follower > 0.005f + 0.06f * x ? 1.0f : 0.0f;
    // The gain moves towards open or closed in small steps, since switching it directly would
    // click. It opens faster than it closes.
    follow (gateGain, open, 0.05f, 0.004f);
    left *= gateGain;
    right *= gateGain;
}

void EffectsUnit::envelopeVocoder (float& left, float& right, float x)
{
    follow (follower, (std::abs (left) + std::abs (right)) / 2.0f, 0.01f, 0.0009f);
    // Input level picks the vowel. At x = 0 an envelope of 0.1 gives v = 0.3, table position 1.2
    // and a first formant of 478 Hz.
    const float v = std::min (std::clamp (follower * (3.0f + 10.0f * x), 0.0f, 1.0f), 0.9999f);
    const auto formants = vowelFormants (v);
    FormantFilterEffect::process (*this, left, right, formants.data(), 14.0f, 1.0f);
}

//==============================================================================
void applyReverbVariation (EffectsUnit& unit, float& left, float& right, float x, int row)
{
    const auto index = static_cast<size_t> (std::clamp (row, 0, 7));
    const auto& r = insertReverbRows[index];

    ReverbSettings settings = r;
    settings.size = r.size * (0.6f + 0.9f * x);
    // The cap keeps the reverb loop decaying: row 6 at x = 1 would reach 0.94 * 1.05 = 0.987 and
    // is held at 0.97.
    settings.feedbackGain = std::clamp (r.feedbackGain * (0.85f + 0.2f * x), 0.0f, 0.97f);
    unit.reverb.setSettings (settings);

    // The reverb works on copies because the envelope below has to follow the dry input, not the
    // tail. Level 1 makes the copies fully wet.
    float wl = left;
    float wr = right;
    unit.reverb.process (wl, wr, 1.0f);

    if (index <= 4)
    {
        left = wl;
        right = wr;
        return;
    }

    EffectsUnit::follow (unit.reverbFollower, (std::abs (left) + std::abs (right)) / 2.0f, 0.02f, 0.00012f);

    float gain;
    if (index == 7)
    {
        const float open = unit.reverbFollower > 0.004f + 0.02f * x ? 1.0f : 0.0f;
        // This is the same gateGain that the gate method uses, moved here at one speed in both
        // directions.
        unit.gateGain += (open - unit.gateGain) * 0.02f;
        gain = unit.gateGain;
    }
    else
    {
        const float m = std::clamp ((18.0f + 40.0f * x) * unit.reverbFollower, 0.0f, 1.0f);
        const float floorValue = index == 5 ? 0.55f : 0.75f;
        // The envelope is quantised to sixths, so the gain moves in steps: m = 0.5 in row 5 gives
        // 0.5 * 0.45 + 0.55 = 0.775.
        gain = std::floor (6.0f * m) / 6.0f * (1.0f - floorValue) + floorValue;
    }

    left = wl * gain;
    right = wr * gain;
}
