// Voice allocation, mono mode and glide, the carried evo phase, the scan styles and the voice
// renderer's mix, ring, curve-B timing, per-voice filter and envelope rules, observed through
// the processor's voices and its output. Every block runs under the allocation guard.

#include "EnvelopeCases.h"
#include "QuandrelHarness.h"

#include <cmath>

using quandrel_testing::expectedPeak;
using quandrel_testing::frequencyOf;
using quandrel_testing::QuandrelHarness;
using quandrel_testing::voiceSumFor;

namespace
{
constexpr double twoPi = 6.283185307179586;

// 17 frames of 256 samples: frame f is a sine of amplitude f / 16, so the amplitude read is
// the frame position across the table.
std::vector<float> rampTable()
{
    return testing_support::makeFrames (17, 256, [] (int f, double p) { return (float) (f / 16.0 * std::sin (twoPi * p)); });
}

std::vector<float> sineTable (float sign)
{
    return testing_support::makeFrames (1, 2048, [sign] (int, double p) { return sign * (float) std::sin (twoPi * p); });
}

float windowPeak (const std::vector<float>& samples, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        p = std::max (p, std::abs (samples[i]));
    return p;
}
} // namespace

//==============================================================================
TEST (QuandrelVoices, PolyphonicNotesTakeFreeVoicesThenTheQuietestReleasedOne)
{
    QuandrelHarness h (48000.0, 64);
    h.loadSine (0);
    for (int n = 0; n < 16; ++n)
        h.noteOn (60 + n);
    h.renderBlock();
    ASSERT_EQ (h.activeVoices(), 16);
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ (h.processor.voices[(size_t) v].note, 60 + v);

    // Nothing released: voice 0 is taken.
    h.noteOn (90);
    h.renderBlock();
    EXPECT_EQ (h.processor.voices[0].note, 90);

    // Voice 5 released first is quieter than voice 3.
    h.noteOff (65);
    h.render (0.2, false);
    h.noteOff (63);
    h.render (0.01, false);
    ASSERT_LT (h.processor.voices[5].ampA.level, h.processor.voices[3].ampA.level);
    h.noteOn (91);
    h.renderBlock();
    EXPECT_EQ (h.processor.voices[5].note, 91);
    EXPECT_EQ (h.processor.voices[5].ampA.stage, 1);
    EXPECT_EQ (h.processor.voices[3].note, 63);
}

TEST (QuandrelVoices, NoteOffReleasesAllFourEnvelopesOfThatNoteOnly)
{
    QuandrelHarness h (48000.0, 64);
    h.loadSine (0);
    h.noteOn (60);
    h.noteOn (62);
    h.render (0.05, false);
    h.pending.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 0); // velocity 0 is a note-off
    h.renderBlock();

    const auto& released = h.processor.voices[0];
    for (const auto* env : { &released.ampA, &released.ampB, &released.filterEnv, &released.twEnv })
        EXPECT_EQ (env->stage, 4);
    EXPECT_NE (h.processor.voices[1].ampA.stage, 4);
}

TEST (QuandrelVoices, AVoiceEndsOnlyWhenBothAmplitudeEnvelopesAreIdle)
{
    QuandrelHarness h;
    h.loadSine (0);
    h.set ("release", 0.01f);
    h.set ("release2", 2.0f);
    h.noteOn (60);
    h.render (0.1, false);
    h.noteOff (60);
    h.render (0.5, false);
    EXPECT_EQ (h.processor.voices[0].ampA.stage, 0);
    EXPECT_TRUE (h.processor.voices[0].active);
    h.render (3.5, false); // 2 s to e^-5, then on to 0.0001
    EXPECT_FALSE (h.processor.voices[0].active);
}

// Decays at these rates used to stop short of their end in single precision, so a held note
// never reached its sustain and moving the sustain glided instead of moving it at once.
TEST (QuandrelVoices, HeldNotesReachTheirSustainAtEveryRate)
{
    for (const auto& c : testing_support::envelopeCases)
    {
        QuandrelHarness h (c.sampleRate, 256);
        h.loadSine (0);
        testing_support::setHeldEnvelopes (h, c);
        testing_support::expectHeldNotesReachSustain (h, c, { 60, 64, 67 });
    }
}

TEST (QuandrelVoices, MonoCutsOtherVoicesAndRestartsTheEnvelopes)
{
    QuandrelHarness h (48000.0, 64);
    h.loadSine (0);
    h.noteOn (50);
    h.noteOn (52);
    h.render (0.1, false);
    ASSERT_EQ (h.activeVoices(), 2);

    h.set ("mono", 1.0f);
    h.noteOn (64);
    h.renderBlock();
    EXPECT_EQ (h.activeVoices(), 1);
    const auto& v = h.processor.voices[0];
    EXPECT_EQ (v.note, 64);
    EXPECT_EQ (v.ampA.stage, 1);
    EXPECT_NEAR (v.ampA.level, 64.0f / 480.0f, 1e-3f); // one block into a 10 ms attack
    EXPECT_FLOAT_EQ (v.glideProgress, 1.0f);           // glide 0
}

TEST (QuandrelVoices, MonoGlidesExponentiallyFromThePreviousNote)
{
    QuandrelHarness h (48000.0, 480);
    h.loadSine (0);
    h.set ("mono", 1.0f);
    h.set ("glide", 0.5f);
    h.noteOn (57); // the first note has nothing to glide from
    h.renderBlock();
    EXPECT_FLOAT_EQ (h.processor.voices[0].glideProgress, 1.0f);
    h.render (0.3, false);

    h.noteOn (69);
    h.render (1.0);
    EXPECT_DOUBLE_EQ (h.processor.voices[0].glideStart, 220.0);
    EXPECT_DOUBLE_EQ (h.processor.voices[0].glideTarget, 440.0);
    EXPECT_FLOAT_EQ (h.processor.voices[0].glideProgress, 1.0f);
    // Half-way through the glide the pitch is half-way in octaves: 220 x 2^0.5.
    EXPECT_NEAR (frequencyOf (h.left, 11400, 12600, 48000.0), 311.13, 4.0);
    EXPECT_NEAR (frequencyOf (h.left, 30000, 48000, 48000.0), 440.0, 0.5);
}

TEST (QuandrelVoices, PolyphonicNotesNeverGlide)
{
    QuandrelHarness h;
    h.loadSine (0);
    h.set ("glide", 1.0f);
    h.noteOn (57);
    h.renderBlock();
    h.noteOn (69);
    h.renderBlock();
    EXPECT_DOUBLE_EQ (h.processor.lastNoteFrequency, 440.0);
    EXPECT_FLOAT_EQ (h.processor.voices[1].glideProgress, 1.0f);
    EXPECT_DOUBLE_EQ (h.processor.voices[1].glideStart, 440.0);
}

TEST (QuandrelVoices, EvoPhaseCarriesUnlessRestartIsOn)
{
    const struct { bool mono; float carry, restart; bool carried; } cases[] = {
        { false, 1.0f, 0.0f, true }, { false, 1.0f, 1.0f, false }, { false, 0.0f, 0.0f, false },
        { true, 1.0f, 0.0f, true }, { true, 0.0f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mono " << c.mono << " carry " << c.carry << " restart " << c.restart);
        QuandrelHarness h (48000.0, 480);
        h.loadSine (0);
        h.set ("mono", c.mono ? 1.0f : 0.0f);
        h.set ("evoPhaseCarry", c.carry);
        h.set ("evoRestart", c.restart);
        h.noteOn (60);
        h.render (1.0, false);
        const double before = h.processor.voices[0].evoPhase;
        ASSERT_NEAR (before, 0.25, 1e-6); // evoTime 4 s

        h.noteOn (64);
        h.pending.clear();
        h.noteOn (64);
        h.processor.processBlock (h.buffer, h.pending); // MIDI, then one block of render
        h.pending.clear();
        const auto& v = h.processor.voices[c.mono ? 0 : 1];
        const double step = 480.0 / (4.0 * 48000.0);
        EXPECT_NEAR (v.evoPhase, (c.carried ? before : 0.0) + step, 1e-6);
    }
}

TEST (QuandrelVoices, ScanStylesMoveTheSharedPhase)
{
    const struct { int style; double phase; bool stopped; int direction; } cases[] = {
        { 0, 0.5, false, 1 },  // Forward wraps after 1 s
        { 1, 1.0, true, 1 },   // Fwd Stay holds the end
        { 2, 0.5, false, -1 }, // Back & Forth turns at the end
        { 3, 0.0, true, 1 },   // Bwd Stay holds the start at once
        { 4, 0.5, false, 1 },  // Backward starts from the end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        QuandrelHarness h (48000.0, 480);
        h.loadSine (0);
        h.set ("evoTime", 1.0f);
        h.set ("scanStyle", (float) c.style);
        h.noteOn (60);
        h.render (1.5, false);
        const auto& v = h.processor.voices[0];
        EXPECT_NEAR (v.evoPhase, c.phase, 1e-3);
        EXPECT_EQ (v.scanStopped, c.stopped);
        EXPECT_EQ (v.scanDirection, c.direction);
    }
}

TEST (QuandrelVoices, DisplayFeedsFollowTheFirstActiveVoice)
{
    QuandrelHarness h (48000.0, 480);
    h.loadSine (0);
    h.set ("oscMix", 0.8f);
    h.noteOn (60);
    h.render (1.0, false);
    // Written before the block renders: the phase at the end of the previous block.
    EXPECT_NEAR (h.processor.firstVoiceEvoPhase.load(), 0.25f - 480.0f / (4.0f * 48000.0f), 1e-5f);
    EXPECT_EQ (h.processor.activeSlot.load(), 1);

    h.set ("oscMix", 0.2f);
    h.renderBlock();
    EXPECT_EQ (h.processor.activeSlot.load(), 0);

    // Without an active voice both stay as they are.
    h.set ("oscMix", 0.9f);
    h.controller (123, 0);
    h.render (0.1, false);
    EXPECT_EQ (h.processor.activeSlot.load(), 0);
}

TEST (QuandrelVoices, OscMixIsALinearCrossfade)
{
    auto play = [] (float mix)
    {
        auto h = std::make_unique<QuandrelHarness>();
        h->loadSamples (0, sineTable (1.0f), 2048);
        h->loadSamples (1, sineTable (-1.0f), 2048);
        h->set ("oscMix", mix);
        h->noteOn (69);
        h->render (1.0, false);
        h->render (0.2);
        return h;
    };
    const auto onlyA = play (0.0f), onlyB = play (1.0f), half = play (0.5f);

    EXPECT_NEAR (onlyA->peak(), expectedPeak (0.8f), 1.5e-3f);
    // B is A inverted, so B alone is A's output inverted and equal halves cancel.
    // (The two tables differ by the rounding of their 24-bit file samples.)
    for (size_t i = 0; i < onlyA->left.size(); ++i)
        ASSERT_NEAR (onlyB->left[i], -onlyA->left[i], 1e-5f) << i;
    EXPECT_LT (half->peak(), 1e-4f);
}

TEST (QuandrelVoices, FullRingModulationLeavesOnlyTheBoostedProduct)
{
    auto play = [] (bool loadB, float ring, float mix)
    {
        auto h = std::make_unique<QuandrelHarness>();
        h->loadSine (0);
        if (loadB)
            h->loadSine (1);
        h->set ("ringMod", ring);
        h->set ("oscMix", mix);
        h->noteOn (69);
        h->render (1.0, false);
        h->render (0.2);
        return h;
    };

    // sin x sin, times G = 0.8 (both envelopes at sustain) and 1.41419995.
    const auto both = play (true, 1.0f, 0.5f);
    EXPECT_NEAR (both->peak(), expectedPeak (0.8f * 1.41419995f), 2e-3f);
    float lowest = 0.0f, mean = 0.0f;
    for (float s : both->left)
    {
        lowest = std::min (lowest, s);
        mean += s / (float) both->left.size();
    }
    EXPECT_GT (lowest, -2e-3f); // a squared sine is never negative
    std::vector<float> centred;
    for (float s : both->left)
        centred.push_back (s - mean);
    EXPECT_NEAR (frequencyOf (centred, 0, centred.size(), 48000.0), 880.0, 1.0); // at twice the note

    // With slot B empty the ring uses a sine at B's phase: the same product.
    const auto onlyA = play (false, 1.0f, 0.5f);
    EXPECT_NEAR (onlyA->peak(), both->peak(), 2e-3f);

    // Without ring, an empty slot B contributes nothing.
    EXPECT_LT (play (false, 0.0f, 1.0f)->peak(), 1e-6f);
}

TEST (QuandrelVoices, CurveBReadsTheSharedScanScaledByTheEvoTimes)
{
    auto play = [] (float mix, float evoTimeB, float offsetB)
    {
        auto h = std::make_unique<QuandrelHarness> (48000.0, 480);
        h->loadSamples (0, rampTable(), 256);
        h->loadSamples (1, rampTable(), 256);
        for (int i = 0; i < 32; ++i) // exact ramps: the curve value is the phase itself
        {
            h->processor.evoCurveA[(size_t) i].store ((float) i / 31.0f);
            h->processor.evoCurveB[(size_t) i].store ((float) i / 31.0f);
        }
        h->set ("oscMix", mix);
        h->set ("evoTimeB", evoTimeB);
        h->set ("evoBPhaseOff", offsetB);
        h->noteOn (69);
        h->render (2.0);
        return h;
    };

    const auto a = play (0.0f, 4.0f, 0.0f), sameB = play (1.0f, 4.0f, 0.0f);
    for (size_t i = 0; i < a->left.size(); ++i)
        ASSERT_EQ (a->left[i], sameB->left[i]) << i;

    // At 2 s the shared phase is 0.5: A reads frame position 0.5, B with twice the time 0.25,
    // and B with offset 0.25 reads 0.75.
    const size_t from = 95040, to = 96000;
    EXPECT_NEAR (voiceSumFor (windowPeak (a->left, from, to)), 0.8f * 0.5f, 0.01f);
    EXPECT_NEAR (voiceSumFor (windowPeak (play (1.0f, 8.0f, 0.0f)->left, from, to)), 0.8f * 0.25f, 0.01f);
    EXPECT_NEAR (voiceSumFor (windowPeak (play (1.0f, 4.0f, 0.25f)->left, from, to)), 0.8f * 0.75f, 0.01f);
}

TEST (QuandrelVoices, PerVoiceFilterFollowsVelocityAndTheGlobalOneDoesNot)
{
    auto ratio = [] (float perVoice)
    {
        float peaks[2];
        int k = 0;
        for (int velocity : { 127, 40 })
        {
            QuandrelHarness h;
            h.loadSine (0);
            h.set ("filterPerVoice", perVoice);
            h.set ("filterFreq", 500.0f);
            h.noteOn (95, velocity); // about 1976 Hz, well above the cutoff
            h.render (1.0, false);
            h.render (0.2);
            peaks[k++] = h.peak();
            const bool voiceFilterSet = h.processor.voices[0].filterStages[0].b0 != 1.0f;
            EXPECT_EQ (voiceFilterSet, perVoice > 0.5f);
        }
        return peaks[0] / peaks[1];
    };

    const float global = ratio (0.0f), perVoice = ratio (1.0f);
    // Globally the velocity only scales the level (about 127 / 40 through the soft clip);
    // per voice it also lowers the cutoff to 0.52 x 500 Hz.
    EXPECT_NEAR (global, 2.94f, 0.15f);
    EXPECT_GT (perVoice, 3.0f * global);
}

TEST (QuandrelVoices, PitchEnvelopeAttackHasNoEffect)
{
    QuandrelHarness fast, slow;
    for (auto* h : { &fast, &slow })
    {
        h->loadSine (0);
        h->set ("pitchEnvAmt", 12.0f);
    }
    fast.set ("pitchEnvAtt", 0.001f);
    slow.set ("pitchEnvAtt", 4.0f);
    fast.noteOn (69);
    slow.noteOn (69);
    fast.render (0.5);
    slow.render (0.5);
    for (size_t i = 0; i < fast.left.size(); ++i)
        ASSERT_EQ (fast.left[i], slow.left[i]) << i;

    // The envelope itself starts an octave up and decays.
    EXPECT_GT (frequencyOf (fast.left, 0, 1200, 48000.0), 700.0);
    EXPECT_NEAR (frequencyOf (fast.left, 19200, 24000, 48000.0), 440.0, 1.0);
}

TEST (QuandrelVoices, VelocityToFrameAndJumpsOffsetTheFrames)
{
    QuandrelHarness h;
    h.loadSamples (0, rampTable(), 256);
    h.set ("velToFrame", 1.0f);
    h.noteOn (60, 64);
    h.render (0.1, false);
    EXPECT_FLOAT_EQ (h.processor.voices[0].velocityFrameOffset, 64.0f / 127.0f);
    EXPECT_FLOAT_EQ (h.processor.voices[0].jumpOffset, 0.0f);
    EXPECT_EQ (h.processor.randomGenerator.currentState(), RandomGenerator::initialState);

    h.set ("jumpProb", 1.0f);
    h.render (0.1, false);
    EXPECT_NE (h.processor.voices[0].jumpOffset, 0.0f);
    EXPECT_NE (h.processor.randomGenerator.currentState(), RandomGenerator::initialState);
}

TEST (QuandrelVoices, InactiveVoiceRendersNothing)
{
    TranswaveAudioProcessor p;
    TranswaveVoice idle;
    float l = 1.0f, r = 1.0f;
    p.renderVoice (idle, 0, 1.0, l, r, p.blockCoefficients);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
    EXPECT_FALSE (idle.active);
}

TEST (QuandrelVoices, StereoPhaseOffsetsTheSecondReadOfEachOscillator)
{
    // At stereoPhase 0.25 and full width, A plays sin left and cos right; B plays them the
    // other way round. So A's right channel leads its left by a quarter cycle, B's lags it.
    auto play = [] (float mix, float width)
    {
        auto h = std::make_unique<QuandrelHarness>();
        h->loadSine (0);
        h->loadSine (1);
        h->set ("stereoPhase", 0.25f);
        h->set ("stereoWidth", width);
        h->set ("oscMix", mix);
        h->noteOn (69);
        h->render (1.0, false);
        h->render (0.1);
        return h;
    };
    // Correlation of left[i] with right[i + lag], normalised.
    auto correlation = [] (const QuandrelHarness& h, int lag)
    {
        double sum = 0.0, l2 = 0.0, r2 = 0.0;
        for (size_t i = 200; i + 200 < h.left.size(); ++i)
        {
            const double l = h.left[i], r = h.right[(size_t) ((long) i + lag)];
            sum += l * r;
            l2 += l * l;
            r2 += r * r;
        }
        return sum / std::sqrt (l2 * r2);
    };
    const int quarter = 27; // 48000 / 440 / 4 samples

    const auto a = play (0.0f, 1.0f), b = play (1.0f, 1.0f);
    EXPECT_GT (correlation (*a, -quarter), 0.99);
    EXPECT_LT (correlation (*a, quarter), -0.99);
    EXPECT_GT (correlation (*b, quarter), 0.99);
    EXPECT_LT (correlation (*b, -quarter), -0.99);

    // Width 0 leaves only the mid signal on both sides.
    EXPECT_EQ (play (0.0f, 0.0f)->channelDifference(), 0.0f);
}

TEST (QuandrelVoices, FramePositionTermsAddUpAndSnap)
{
    // Slot A holds the amplitude ramp and curve A is flat at 0.3, so the level of oscillator A
    // alone tells the frame position: curve + TW term + key term, clamped, snapped, offset.
    const struct
    {
        const char* what;
        int note, velocity;
        std::vector<std::pair<const char*, float>> settings;
        float position;
    } cases[] = {
        { "curve alone", 60, 127, {}, 0.3f },
        { "key term up", 120, 127, { { "keytrack", 1.0f } }, 0.8f },
        { "key term down, clamped", 0, 127, { { "keytrack", 1.0f } }, 0.0f },
        { "TW envelope at sustain", 60, 127, { { "twAmt", 0.5f }, { "twSus", 1.0f } }, 0.8f },
        { "TW by velocity", 60, 64, { { "twAmt", 0.5f }, { "twSus", 1.0f }, { "twVelAmt", 1.0f } }, 0.3f + 0.5f * 64.0f / 127.0f },
        // The frame fraction is frac(position + offsets): a position clamped to 1 reads frame 0.
        { "TW clamped at the top wraps", 60, 127, { { "twAmt", 1.0f }, { "twSus", 1.0f } }, 0.0f },
        { "snap to halves", 60, 127, { { "frameSnap", 1.0f } }, 0.5f },
        { "snap to sixteenths", 60, 127, { { "frameSnap", 0.5f } }, 5.0f / 16.0f },
        { "velocity to frame", 60, 64, { { "velToFrame", 1.0f } }, 0.3f + 64.0f / 127.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QuandrelHarness h;
        h.loadSamples (0, rampTable(), 256);
        for (auto& point : h.processor.evoCurveA)
            point.store (0.3f);
        h.set ("oscMix", 0.0f);
        for (const auto& s : c.settings)
            h.set (s.first, s.second);
        h.noteOn (c.note, c.velocity);
        h.render (1.0, false);
        h.render (0.1);
        const float velocity = (float) c.velocity / 127.0f;
        EXPECT_NEAR (voiceSumFor (h.peak()) / (0.8f * velocity), c.position, 0.01f);
    }
}

// The per-voice filter keeps its coefficients while cutoff, Q and rate stay: whatever moved
// between blocks (frequency, Q, velocity of a new note, rate), the next block's coefficients
// are those of the new setting, also when a setting comes back to an earlier one.
TEST (QuandrelVoices, PerVoiceFilterCoefficientsFollowEverySettingChange)
{
    QuandrelHarness h (48000.0, 256);
    h.loadSine (0);
    h.set ("filterPerVoice", 1.0f);
    h.set ("filterSus", 1.0f); // the filter envelope holds at 1, and filterEnvAmt 0 leaves it out

    const auto expectCoefficientsOf = [&h] (float frequency, float q, int velocity, double rate)
    {
        // The values as the parameters hold them.
        ASSERT_NEAR (h.processor.apvts.getRawParameterValue ("filterFreq")->load(), frequency, 0.05f);
        ASSERT_NEAR (h.processor.apvts.getRawParameterValue ("filterQ")->load(), q, 0.005f);
        frequency = h.processor.apvts.getRawParameterValue ("filterFreq")->load();
        q = h.processor.apvts.getRawParameterValue ("filterQ")->load();
        const float cutoff = juce::jlimit (20.0f, 20000.0f, ((float) velocity / 127.0f * 0.7f + 0.3f) * frequency);
        std::array<BiquadStage, 2> expected;
        setFourPoleLowPass (expected, cutoff, q, rate);
        const auto& stages = h.processor.voices[0].filterStages;
        for (size_t k = 0; k < 2; ++k)
        {
            SCOPED_TRACE (k);
            EXPECT_EQ (stages[k].b0, expected[k].b0);
            EXPECT_EQ (stages[k].b1, expected[k].b1);
            EXPECT_EQ (stages[k].b2, expected[k].b2);
            EXPECT_EQ (stages[k].a1, expected[k].a1);
            EXPECT_EQ (stages[k].a2, expected[k].a2);
        }
    };

    h.noteOn (60);
    h.render (0.05, false);
    expectCoefficientsOf (20000.0f, 0.707f, 127, 48000.0);

    h.set ("filterFreq", 1000.0f);
    h.renderBlock();
    expectCoefficientsOf (1000.0f, 0.707f, 127, 48000.0);

    h.set ("filterQ", 4.0f);
    h.renderBlock();
    expectCoefficientsOf (1000.0f, 4.0f, 127, 48000.0);

    h.set ("filterQ", 0.707f);
    h.renderBlock();
    expectCoefficientsOf (1000.0f, 0.707f, 127, 48000.0);

    // A new note in the same voice at another velocity.
    h.noteOff (60);
    h.render (1.0, false);
    ASSERT_FALSE (h.processor.voices[0].active);
    h.noteOn (60, 40);
    h.render (0.05, false);
    expectCoefficientsOf (1000.0f, 0.707f, 40, 48000.0);

    // Another rate, at which the same cutoff and Q make other coefficients.
    h.processor.prepareToPlay (44100.0, 256);
    h.noteOn (60, 40);
    h.render (0.05, false);
    expectCoefficientsOf (1000.0f, 0.707f, 40, 44100.0);
}
