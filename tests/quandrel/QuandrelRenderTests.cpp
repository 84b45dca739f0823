// The whole Quandrel engine rendering notes: the pitch and level the formulas give, the
// silence rules, MIDI controllers, noise, chorus, the block LFOs and hostile values. Every
// block runs under the allocation guard (QuandrelHarness::renderBlock).

#include "LoadRace.h"
#include "QuandrelHarness.h"

#include <cmath>
#include <limits>

using quandrel_testing::expectedPeak;
using quandrel_testing::QuandrelHarness;

namespace
{
bool allFinite (const QuandrelHarness& h)
{
    for (size_t i = 0; i < h.left.size(); ++i)
        if (! (std::isfinite (h.left[i]) && std::isfinite (h.right[i])))
            return false;
    return true;
}
} // namespace

TEST (QuandrelRender, OneSineNoteGivesItsPitchAtTheFormulaLevel)
{
    const struct { int note; float octaveA; double hz; } cases[] = {
        { 69, 0.0f, 440.0 }, { 57, 0.0f, 220.0 }, { 69, 1.0f, 880.0 }, { 60, 0.0f, 261.6256 }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        QuandrelHarness h;
        h.loadSine (0);
        h.set ("octaveA", c.octaveA);
        h.noteOn (c.note);
        h.render (1.0, false); // attack and decay are over: level = sustain 0.8
        h.render (1.0);

        EXPECT_NEAR (h.frequency(), c.hz, 0.5);
        // Slot B is empty: A alone at oscMix 0.5 gives 0.8 x 0.5 before the soft clip.
        EXPECT_NEAR (h.peak(), expectedPeak (0.8f * 0.5f), 1.5e-3f);
        EXPECT_EQ (h.channelDifference(), 0.0f);
    }
}

TEST (QuandrelRender, NoWavetableMeansSilenceButNotesStillStartAndStop)
{
    QuandrelHarness h;
    h.set ("noiseLevel", 1.0f);
    h.set ("chorusDepth", 0.5f);
    h.noteOn (60);
    h.render (0.1);
    EXPECT_EQ (h.peak(), 0.0f);
    EXPECT_TRUE (h.processor.voices[0].active);
    EXPECT_EQ (h.processor.voices[0].ampA.stage, 1);
    EXPECT_EQ (h.processor.randomGenerator.currentState(), RandomGenerator::initialState);
    EXPECT_FLOAT_EQ (h.processor.chorusLineL[0], 0.0f);

    h.noteOff (60);
    h.render (0.1);
    EXPECT_EQ (h.processor.voices[0].ampA.stage, 4);
    EXPECT_EQ (h.processor.voices[0].twEnv.stage, 4);
    EXPECT_EQ (h.peak(), 0.0f);
}

TEST (QuandrelRender, AllNotesOffAndAllSoundOffSilenceAtOnce)
{
    for (int cc : { 120, 123 })
    {
        SCOPED_TRACE (cc);
        QuandrelHarness h;
        h.loadSine (0);
        h.noteOn (60);
        h.noteOn (67);
        h.render (0.2);
        ASSERT_GT (h.peak(), 0.05f);

        h.controller (cc, 0);
        h.renderBlock();
        EXPECT_EQ (h.activeVoices(), 0);
        for (const auto& v : h.processor.voices)
            EXPECT_EQ (v.ampA.stage, 0);

        // No release: only the global filter's few samples of history remain after the event.
        h.clearRecording();
        h.render (0.05);
        EXPECT_LT (h.peak(), 1e-6f);
    }
}

TEST (QuandrelRender, OtherControllersPitchBendAndPressureChangeNothing)
{
    QuandrelHarness plain, touched;
    for (auto* h : { &plain, &touched })
    {
        h->loadSine (0);
        h->noteOn (64);
    }
    touched.pitchWheel (16383);
    touched.controller (1, 127);
    touched.controller (64, 127);
    touched.pending.addEvent (juce::MidiMessage::channelPressureChange (1, 100), 0);
    touched.pending.addEvent (juce::MidiMessage::programChange (1, 5), 0);

    plain.render (0.3);
    touched.render (0.3);
    ASSERT_EQ (plain.left.size(), touched.left.size());
    for (size_t i = 0; i < plain.left.size(); ++i)
        ASSERT_EQ (plain.left[i], touched.left[i]) << i;
}

TEST (QuandrelRender, NoiseAloneIsSoftClippedFilteredAndScaled)
{
    // With the per-voice filter chosen, the sum goes out unfiltered: |noise| <= 0.25 before
    // the clip, and white noise comes close to that bound.
    QuandrelHarness h;
    h.loadSine (0);
    h.set ("noiseLevel", 1.0f);
    h.set ("filterPerVoice", 1.0f);
    h.render (0.5);
    const float bound = expectedPeak (0.25f);
    EXPECT_LE (h.peak(), bound + 1e-6f);
    EXPECT_GT (h.peak(), bound * 0.95f);
    EXPECT_GT (h.channelDifference(), 0.0f); // two draws per sample
    EXPECT_NE (h.processor.randomGenerator.currentState(), RandomGenerator::initialState);

    // The global low-pass at 200 Hz takes most of it away.
    QuandrelHarness filtered;
    filtered.loadSine (0);
    filtered.set ("noiseLevel", 1.0f);
    filtered.set ("filterFreq", 200.0f);
    filtered.render (0.5);
    EXPECT_LT (filtered.peak(), bound * 0.5f);
    EXPECT_GT (filtered.peak(), 0.0f);

    // Without noise the generator is left alone (no voice, no jump).
    QuandrelHarness quiet;
    quiet.loadSine (0);
    quiet.render (0.1);
    EXPECT_EQ (quiet.peak(), 0.0f);
    EXPECT_EQ (quiet.processor.randomGenerator.currentState(), RandomGenerator::initialState);
}

TEST (QuandrelRender, ChorusRunsOnlyAboveTheDepthThreshold)
{
    QuandrelHarness off, on;
    for (auto* h : { &off, &on })
    {
        h->loadSine (0);
        h->noteOn (60);
    }
    off.set ("chorusDepth", 0.001f);
    on.set ("chorusDepth", 0.5f);
    off.render (0.3);
    on.render (0.3);

    for (float s : off.processor.chorusLineL)
        ASSERT_EQ (s, 0.0f);
    EXPECT_EQ (off.processor.chorusWriteIndex, 0);

    EXPECT_NE (on.processor.chorusWriteIndex, 0);
    bool written = false;
    for (float s : on.processor.chorusLineL)
        written = written || s != 0.0f;
    EXPECT_TRUE (written);
    // The delayed copy at half level adds to the full dry signal.
    EXPECT_GT (on.peak(), off.peak() * 1.2f);
    EXPECT_TRUE (allFinite (on));
}

TEST (QuandrelRender, ChorusAtVeryHighRatesStaysInsideItsLines)
{
    // At 768 kHz the deepest delay (1 + 0.025 x rate) is longer than the line.
    QuandrelHarness h (TranswaveAudioProcessor::maxSampleRate, 4096);
    h.loadSine (0);
    h.set ("chorusDepth", 1.0f);
    h.set ("chorusRate", 8.0f);
    h.noteOn (60);
    h.render (0.05);
    EXPECT_TRUE (allFinite (h));
    EXPECT_GT (h.peak(), 0.0f);
}

TEST (QuandrelRender, BlockLfosRunAtHalfTheirRate)
{
    // 100 blocks of 480 samples are exactly one second at 48 kHz.
    QuandrelHarness h (48000.0, 480);
    h.loadSine (0);
    h.set ("posLFORate", 2.0f);
    h.set ("pitchLFORate", 1.0f);
    h.render (0.25, false);
    EXPECT_NEAR (h.processor.filterLfoPhase, 0.25, 1e-4);  // 2 Hz at half rate: a quarter cycle
    EXPECT_NEAR (h.processor.pitchLfoPhase, 0.125, 1e-4);
    EXPECT_NEAR (h.processor.filterLfoValue, 1.0f, 1e-3f);

    h.render (0.75, false);
    EXPECT_NEAR (std::fmod (h.processor.filterLfoPhase, 1.0), 0.0, 1e-3); // one cycle per second
    EXPECT_NEAR (h.processor.pitchLfoPhase, 0.5, 1e-3);
}

TEST (QuandrelRender, PitchLfoBendsEveryVoiceByItsDepth)
{
    QuandrelHarness h (48000.0, 480);
    h.loadSine (0);
    h.set ("pitchLFO", 12.0f);
    h.set ("pitchLFORate", 2.0f); // a quarter cycle of the half-rate LFO after 0.25 s
    h.noteOn (57);
    h.render (0.25, false);
    h.render (0.02); // the LFO near its top: an octave up
    EXPECT_NEAR (h.frequency(), 440.0, 10.0);
}

TEST (QuandrelRender, ASuccessfulLoadSilencesEveryVoiceAndAFailedOneDoesNot)
{
    QuandrelHarness h;
    h.loadSine (0);
    h.noteOn (60);
    h.noteOn (64);
    h.render (0.1);
    ASSERT_EQ (h.activeVoices(), 2);

    juce::MemoryBlock garbage ("definitely not a wave file", 26);
    EXPECT_FALSE (h.processor.loadSlotFromMemory (garbage, "bad.wav", 2048, 1));
    h.render (0.05);
    EXPECT_EQ (h.activeVoices(), 2);

    h.loadSine (1, 1024);
    h.renderBlock();
    EXPECT_EQ (h.activeVoices(), 0);
    // Notes in the same block as the silencing start afresh.
    h.noteOn (72);
    h.loadSine (1, 512);
    h.renderBlock();
    EXPECT_EQ (h.activeVoices(), 1);
}

TEST (QuandrelRender, HostileParameterValuesStayFinite)
{
    QuandrelHarness h (48000.0, 256);
    h.loadSine (0);
    h.loadSamples (1, testing_support::makeFrames (8, 256, [] (int f, double p) { return (float) ((f + 1) / 8.0 * std::sin (6.283185307 * p)); }), 256);
    h.set ("filterPerVoice", 1.0f);
    h.set ("chorusDepth", 0.3f);
    h.noteOn (40);
    h.noteOn (100);
    h.noteOn (127);
    h.render (0.05, false);

    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 0.0f };
    for (int i = 0; i < TranswaveAudioProcessor::numParams; ++i)
    {
        const char* id = TranswaveAudioProcessor::paramIds[i];
        auto* raw = h.processor.apvts.getRawParameterValue (id);
        const float original = raw->load();
        for (float bad : hostile)
        {
            raw->store (bad);
            h.clearRecording();
            h.render (0.011);
            ASSERT_TRUE (allFinite (h)) << id << " = " << bad;
        }
        raw->store (original);
        // Filter histories never keep a non-finite value.
        for (const auto& stage : h.processor.globalFilterStages)
            ASSERT_TRUE (std::isfinite (stage.y1L) && std::isfinite (stage.y1R)) << id;
        for (const auto& v : h.processor.voices)
            ASSERT_TRUE (v.phaseA >= 0.0 && v.phaseA < 1.0 && v.evoPhase >= 0.0 && v.evoPhase <= 1.0) << id;
        // Keep notes sounding for the next parameter.
        if (h.activeVoices() == 0)
            h.noteOn (60);
    }

    // Back at the defaults the instrument still plays.
    h.clearRecording();
    h.noteOn (69);
    h.render (0.2);
    EXPECT_GT (h.peak(), 0.01f);
}

TEST (QuandrelRender, ExtremePitchesKeepEveryPhaseInsideItsCycle)
{
    // At the lowest accepted rate a high note steps by several cycles per sample.
    QuandrelHarness h (TranswaveAudioProcessor::minSampleRate, 64);
    h.loadSine (0);
    h.loadSine (1);
    h.set ("octaveA", 2.0f);
    h.set ("octaveB", 2.0f);
    h.set ("pitchEnvAmt", 24.0f);
    h.set ("detune", 100.0f);
    h.set ("evoTime", 0.1f);
    h.set ("evoLFORate", 20.0f);
    h.set ("posLFORate", 20.0f);
    h.set ("pitchLFORate", 20.0f);
    h.set ("chorusRate", 8.0f);
    h.set ("chorusDepth", 1.0f);
    h.noteOn (127);
    // A note number no MIDI device sends.
    h.pending.addEvent (juce::MidiMessage (0x90, 0xFF, 0x7F), 0);
    h.render (0.5);

    EXPECT_TRUE (allFinite (h));
    for (const auto& v : h.processor.voices)
    {
        EXPECT_TRUE (v.phaseA >= 0.0 && v.phaseA < 1.0);
        EXPECT_TRUE (v.phaseB >= 0.0 && v.phaseB < 1.0);
        EXPECT_TRUE (v.evoPhase >= 0.0 && v.evoPhase <= 1.0);
    }
    for (double phase : h.processor.voiceLfoPhases)
        EXPECT_TRUE (phase >= 0.0 && phase <= 1.0);
    EXPECT_TRUE (h.processor.pitchLfoPhase >= 0.0 && h.processor.pitchLfoPhase <= 1.0);
    EXPECT_TRUE (h.processor.chorusPhase >= 0.0 && h.processor.chorusPhase <= 1.0);
}

TEST (QuandrelRender, LoudChordsGoPastFullScaleUnclipped)
{
    // Square tables, full gain, chorus, full reverb and noise: the output is finite but
    // never held at full scale, so a host gets the peaks as they are.
    QuandrelHarness h;
    h.loadSamples (0, testing_support::makeFrames (1, 512, [] (int, double p) { return p < 0.5 ? 1.0f : -1.0f; }), 512);
    h.loadSamples (1, testing_support::makeFrames (1, 512, [] (int, double p) { return p < 0.5 ? 1.0f : -1.0f; }), 512);
    h.set ("gain", 1.0f);
    h.set ("filterQ", 12.0f);
    h.set ("filterFreq", 2000.0f);
    h.set ("chorusDepth", 1.0f);
    h.set ("reverbWet", 1.0f);
    h.set ("noiseLevel", 1.0f);
    for (int n = 30; n < 46; ++n)
        h.noteOn (n);
    h.render (1.0);
    EXPECT_TRUE (allFinite (h));
    EXPECT_GT (h.peak(), 1.0f);
}

TEST (QuandrelRender, AFullGainChordIsNotClampedAtFullScale)
{
    // Four square notes held at full level and full gain: the voice sum of 4 soft-clips to
    // 0.545, which the reverb's dry path (twice the dry level) lifts to 1.09, and the global
    // filter's overshoot on the edges higher. Those samples pass as they are; a clamp would
    // hold them at exactly 1.
    const auto square = testing_support::makeFrames (1, 512, [] (int, double p) { return p < 0.5 ? 1.0f : -1.0f; });
    QuandrelHarness h;
    h.loadSamples (0, square, 512);
    h.loadSamples (1, square, 512);
    h.set ("gain", 1.0f);
    h.set ("sustain", 1.0f);
    h.set ("sustain2", 1.0f);
    for (int n : { 60, 64, 67, 72 })
        h.noteOn (n);
    h.render (1.0);

    ASSERT_TRUE (allFinite (h));
    size_t over = 0, atFullScale = 0;
    for (size_t i = 0; i < h.left.size(); ++i)
        for (float x : { h.left[i], h.right[i] })
        {
            over += std::abs (x) > 1.0f ? 1 : 0;
            atFullScale += std::abs (x) == 1.0f ? 1 : 0;
        }
    EXPECT_GT (over, h.left.size() / 10) << "expected many samples past full scale";
    EXPECT_GT (h.peak(), quandrel_testing::expectedPeak (4.0f, 1.0f));
    EXPECT_EQ (atFullScale, 0u);
}

TEST (QuandrelRender, BlocksOfAnySizeAndChannelCount)
{
    QuandrelHarness h (44100.0, 64);
    h.loadSine (0);
    h.noteOn (60);

    for (int size : { 1, 7, 8192, 65536 })
    {
        h.blockSize = size;
        h.buffer.setSize (2, size);
        h.render ((double) size / 44100.0);
        EXPECT_TRUE (allFinite (h)) << size;
    }

    // A mono or empty buffer is cleared and still takes its MIDI.
    juce::AudioBuffer<float> mono (1, 128);
    mono.setSample (0, 5, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 0);
    EXPECT_NO_ALLOCATION (h.processor.processBlock (mono, midi));
    EXPECT_EQ (mono.getSample (0, 5), 0.0f);
    EXPECT_EQ (h.activeVoices(), 2);

    juce::AudioBuffer<float> empty (2, 0);
    EXPECT_NO_ALLOCATION (h.processor.processBlock (empty, midi));
}

TEST (QuandrelRender, ALoadRacedAgainstBlocksNeverPlaysOnTheOldVoices)
{
    for (int slot : { 0, 1 })
    {
        SCOPED_TRACE (slot);
        QuandrelHarness h (48000.0, 32);
        h.set ("oscMix", slot == 0 ? 0.0f : 1.0f);
        testing_support::expectLoadsRacedAgainstBlocksSilenceTheOldVoices (h, slot, { 48, 52, 55, 60, 64 }, 300);
    }
}
