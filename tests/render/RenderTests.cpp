// The whole engine rendering notes: levels and pitches the formulas give, silence rules,
// MIDI controllers, the limiter and hostile settings. Every block runs under the allocation
// guard (EngineHarness::renderBlock).

#include "EngineHarness.h"
#include "LoadRace.h"

#include <cmath>

using testing_support::EngineHarness;

namespace
{
// Output peak of one sustained note of a full-scale sine at the default Sound settings:
// sustain 0.8, velocity factor 1, centre pan, dry factor 0.75, soft clip, gain 0.7.
float expectedSustainPeak (float gain = 0.7f)
{
    const float bus = 0.8f * 0.75f * std::cos (juce::MathConstants<float>::pi / 4.0f);
    return gain * bus / std::sqrt (1.0f + bus * bus);
}

void quietEffects (EngineHarness& h)
{
    h.set ("fxMix", 0.0f);
    h.set ("revAmount", 0.0f);
}
} // namespace

TEST (Render, OneSineNoteGives440HzAtTheFormulaLevel)
{
    EngineHarness h;
    h.loadSine();
    quietEffects (h);
    h.noteOn (69);
    h.render (1.0, false);
    h.render (1.0);

    EXPECT_NEAR (h.frequency(), 440.0, 1.0);
    EXPECT_NEAR (h.peak(), expectedSustainPeak(), 2.0e-3f);
    for (size_t i = 0; i < h.left.size(); ++i)
        ASSERT_FLOAT_EQ (h.left[i], h.right[i]) << i;
}

TEST (Render, NoWavetableMeansSilenceEvenWithNoise)
{
    EngineHarness h;
    h.set ("noiseLevel", 1.0f);
    h.noteOn (60);
    h.render (0.2);
    EXPECT_EQ (h.peak(), 0.0f);
}

TEST (Render, NoiseLevelZeroLeavesTheRandomGeneratorAlone)
{
    // No voice sounds (their own noise generators draw every sample), so only the block's
    // noise source could move the generator.
    EngineHarness h;
    h.loadSine();
    resetSharedRandom();
    h.render (0.05, false);
    EXPECT_EQ (sharedRandom().currentState(), RandomGenerator::initialState);

    h.set ("noiseLevel", 0.5f);
    h.render (0.05, false);
    EXPECT_NE (sharedRandom().currentState(), RandomGenerator::initialState);
}

TEST (Render, AllNotesOffSilencesTheNextBlock)
{
    for (int cc : { 120, 123 })
    {
        EngineHarness h;
        h.loadSine();
        quietEffects (h);
        h.noteOn (60);
        h.noteOn (67);
        h.render (0.2);
        ASSERT_GT (h.peak(), 0.1f);

        h.clearRecording();
        h.controller (cc, 0);
        h.render (0.05);
        EXPECT_LT (h.peak(), 1.0e-6f) << cc;
        for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
            EXPECT_FALSE (h.processor.getVoice (v).active);
    }
}

TEST (Render, SustainPedalDoesNotHoldNotes)
{
    EngineHarness h;
    h.loadSine();
    h.controller (64, 127);
    h.noteOn (60);
    h.render (0.1, false);
    h.noteOff (60);
    h.render (0.05, false);
    EXPECT_EQ (h.processor.getVoice (0).ampA.stage, 4);
    EXPECT_FLOAT_EQ (h.processor.sustainPedal.load(), 1.0f);
}

TEST (Render, PitchWheelMaximumRaisesByTheBendRange)
{
    EngineHarness h;
    h.loadSine();
    quietEffects (h);
    h.pitchWheel (16383);
    h.noteOn (69);
    h.render (0.3, false);
    h.render (1.0);
    EXPECT_NEAR (h.frequency(), 440.0 * std::pow (2.0, 2.0 * (8191.0 / 8192.0) / 12.0), 1.0);

    h.set ("bendRange", 12.0f);
    h.clearRecording();
    h.render (1.0);
    EXPECT_NEAR (h.frequency(), 440.0 * std::pow (2.0, 12.0 * (8191.0 / 8192.0) / 12.0), 2.0);
}

// The pitch routing and the pitch envelope move the oscillator within a block; without
// them the block's phase steps hold (440 Hz above).
TEST (Render, PitchRoutingAndPitchEnvelopeMoveThePitch)
{
    {
        EngineHarness h; // source "FULL" at amount 1 raises oscillator A one octave
        h.loadSine();
        quietEffects (h);
        h.set ("pitchModSrcA", 1.0f);
        h.set ("pitchModAmtA", 1.0f);
        h.noteOn (69);
        h.render (0.3, false);
        h.render (1.0);
        EXPECT_NEAR (h.frequency(), 880.0, 2.0);
    }
    {
        EngineHarness h; // +12 semitones decaying over 4 s, then the plain pitch
        h.loadSine();
        quietEffects (h);
        h.set ("pitchEnvAmt", 12.0f);
        h.set ("pitchEnvDec", 4.0f);
        h.noteOn (69);
        h.render (0.1);
        const double early = h.frequency();
        const double level = std::exp (-5.0 * 0.05 / 4.0); // mid-window envelope level
        EXPECT_NEAR (early, 440.0 * std::pow (2.0, 12.0 * level / 12.0), 15.0);

        h.set ("pitchEnvDec", 0.001f);
        h.render (0.2, false);
        h.clearRecording();
        h.render (1.0);
        EXPECT_NEAR (h.frequency(), 440.0, 1.0);
    }
}

TEST (Render, PitchWheelValues)
{
    EngineHarness h;
    for (auto [wheel, bend] : { std::pair { 0, -1.0f }, std::pair { 8192, 0.0f }, std::pair { 16383, 8191.0f / 8192.0f } })
    {
        h.pitchWheel (wheel);
        h.renderBlock();
        EXPECT_FLOAT_EQ (h.processor.pitchBend.load(), bend) << wheel;
    }
}

TEST (Render, LimiterHoldsASustainedLoudChordAtTheCeiling)
{
    // A flat full-scale wavetable gives a steady level, which the limiter settles on 0.98
    // (falling 35 % of the distance per sample).
    EngineHarness h;
    h.loadSamples (0, std::vector<float> (256, 1.0f), 256);
    h.loadSamples (1, std::vector<float> (256, 1.0f), 256);
    h.set ("gain", 1.0f);
    h.set ("sustain", 1.0f);
    h.set ("sustain2", 1.0f);
    h.set ("attack", 0.001f);
    h.set ("attack2", 0.001f);
    h.set ("fxMix", 0.5f);
    h.set ("revAmount", 0.0f);
    h.set ("fxBusB0", 1.0f); // oscillator B dry, A through the insert bus
    for (int note : { 48, 52, 55, 60, 64, 67, 72, 76 })
        h.noteOn (note);
    h.render (0.05, false);
    h.render (0.5);

    EXPECT_NEAR (h.peak(), 0.98f, 1.0e-4f);
    EXPECT_LT (h.processor.limiterGain, 0.99f);
}

TEST (Render, LoudSineChordStaysWithinFullScale)
{
    // On a moving waveform the limiter's slow recovery lets single samples pass 0.98; the
    // output still never leaves full scale.
    EngineHarness h;
    h.loadSine (0);
    h.loadSine (1);
    h.set ("gain", 1.0f);
    h.set ("sustain", 1.0f);
    h.set ("sustain2", 1.0f);
    h.set ("revAmount", 1.0f);
    for (int note : { 48, 52, 55, 60, 64, 67, 72, 76 })
        h.noteOn (note);
    h.render (1.0);

    EXPECT_LE (h.peak(), 1.0f);
    EXPECT_GT (h.peak(), 0.9f);
    EXPECT_LT (h.processor.limiterGain, 1.0f);
    EXPECT_GE (h.processor.limiterGain, 0.05f);
}

TEST (Render, ExtremePitchKeepsPhasesBounded)
{
    EngineHarness h;
    h.loadSine (0, 16);
    h.loadSine (1, 16);
    h.set ("octaveA", 2.0f);
    h.set ("octaveB", 2.0f);
    h.set ("tuneA", 24.0f);
    h.set ("grit", 1.0f);
    h.pitchWheel (16383);
    h.set ("bendRange", 12.0f);
    h.noteOn (127);
    h.render (0.5);

    const auto& v = h.processor.getVoice (0);
    ASSERT_TRUE (v.active);
    EXPECT_GE (v.phaseA, 0.0);
    EXPECT_LT (v.phaseA, 1.0);
    EXPECT_GE (v.phaseB, 0.0);
    EXPECT_LT (v.phaseB, 1.0);
    for (float s : h.left)
        ASSERT_TRUE (std::isfinite (s) && std::abs (s) <= 1.0f);
}

TEST (Render, HostileSoundValuesStayFiniteAndInRange)
{
    EngineHarness h;
    h.loadSine();
    h.noteOn (60);
    h.render (0.05, false);

    // Values a damaged record could hold: zero bits, NaN and infinities.
    {
        const juce::ScopedLock sl (h.processor.soundsLock);
        auto& v = h.processor.sounds[0].values;
        v[morvex::sv::bitCrush] = 0.0f;
        v[morvex::sv::filterQ] = std::numeric_limits<float>::infinity();
        v[morvex::sv::filterFreq] = std::nanf ("");
        v[morvex::sv::detune] = 1.0e30f;
    }
    h.processor.restoringState = true; // keep the block from storing the parameters over them
    h.render (0.2);
    h.processor.restoringState = false;
    for (size_t i = 0; i < h.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (h.left[i]) && std::isfinite (h.right[i])) << i;
        ASSERT_LE (std::abs (h.left[i]), 1.0f);
    }

    // Once the values are sane again the instrument recovers.
    h.clearRecording();
    h.render (1.0);
    EXPECT_GT (h.peak(), 0.05f);
}

TEST (Render, FinishModeEndsAHeldNoteByItself)
{
    EngineHarness h;
    h.loadSine();
    h.set ("envMode", 1.0f);
    h.set ("decay", 0.05f);
    h.set ("release", 0.05f);
    h.noteOn (60);
    h.render (0.02, false);
    ASSERT_TRUE (h.processor.getVoice (0).active);
    h.render (1.0, false);
    EXPECT_FALSE (h.processor.getVoice (0).active);
    for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
        EXPECT_FALSE (h.processor.getVoice (v).active) << v;
}

TEST (Render, VoiceEndsWhenBothAmplitudeEnvelopesAreIdle)
{
    EngineHarness h;
    h.loadSine();
    h.set ("release", 0.01f);
    h.set ("release2", 0.01f);
    h.noteOn (60);
    h.render (0.1, false);
    h.noteOff (60);
    h.render (0.3, false);
    EXPECT_FALSE (h.processor.getVoice (0).active);
}

TEST (Render, MidiInABlockWithoutSamplesStillActs)
{
    // Hosts flush events in blocks of zero samples; a note-off lost there would hang the note.
    struct Case
    {
        const char* name;
        bool heldBefore;
        void (*send) (EngineHarness&);
        bool activeAfter;
    };
    const Case cases[] = {
        { "note-on", false, [] (EngineHarness& h) { h.noteOn (60); }, true },
        { "note-off", true, [] (EngineHarness& h) { h.noteOff (60); }, false },
        { "all notes off", true, [] (EngineHarness& h) { h.controller (123, 0); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineHarness h;
        h.loadSine();
        quietEffects (h);
        h.set ("release", 0.01f);
        h.set ("release2", 0.01f);
        if (c.heldBefore)
        {
            h.noteOn (60);
            h.render (0.1, false);
            ASSERT_TRUE (h.processor.getVoice (0).active);
        }

        c.send (h);
        h.renderBlock (0);

        h.render (0.3);
        EXPECT_EQ (h.processor.getVoice (0).active, c.activeAfter);
        h.clearRecording();
        h.render (0.1);
        if (c.activeAfter)
            EXPECT_GT (h.peak(), 0.1f);
        else
            EXPECT_EQ (h.peak(), 0.0f);
    }
}

TEST (Render, ASuccessfulLoadSilencesEveryVoice)
{
    EngineHarness h;
    h.loadSine();
    h.noteOn (60);
    h.render (0.05, false);
    ASSERT_TRUE (h.processor.getVoice (0).active);
    h.loadSine (1);
    h.renderBlock();
    EXPECT_FALSE (h.processor.getVoice (0).active);
}

TEST (Render, ALoadRacedAgainstBlocksNeverPlaysOnTheOldVoices)
{
    EngineHarness h (48000.0, 32);
    quietEffects (h);
    testing_support::expectLoadsRacedAgainstBlocksSilenceTheOldVoices (h, 0, { 48, 52, 55, 60, 64 }, 300);
}

TEST (Render, OscillatorMixAndSoundLayers)
{
    // With oscMix 0 only oscillator A sounds; a second Sound adds its own voice.
    EngineHarness h;
    h.loadSine (0);
    quietEffects (h);
    h.set ("oscMix", 0.0f);
    h.set ("soundOn2", 1.0f);
    h.renderBlock(); // the block refreshes the Sound switches
    h.noteOn (69);
    h.render (1.0, false);
    int active = 0;
    for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
        active += h.processor.getVoice (v).active ? 1 : 0;
    EXPECT_EQ (active, 2);
    EXPECT_EQ (h.processor.activeSlot.load(), 0);
    h.render (0.5);
    EXPECT_NEAR (h.frequency(), 440.0, 1.0);
}

TEST (Render, DisplayFeedsFollowTheScan)
{
    EngineHarness h;
    h.loadSine();
    h.set ("evoTime", 1.0f);
    h.noteOn (60);
    h.render (0.5, false);
    EXPECT_NEAR (h.processor.getSlotEvoPhase (0), 0.5f, 0.02f);
    EXPECT_GT (h.processor.getSlotFramePosition (0), 0.3f);
}
