// The arpeggiator clock inside the block: order of steps per mode, step spacing at the
// tempo and rate, gate releases, octave range, tempo changes and switching it off.

#include "EngineHarness.h"

#include <vector>

using testing_support::EngineHarness;

namespace
{
// A step's time is the first sample of the block it was seen in: exact with blocks of one sample,
// up to 99 samples early with blocks of 100.
struct Step
{
    int note;
    int startSample;
};

// Renders `samples` in blocks of 100 and lists every new arpeggiator note with the sample at
// which its block started, plus the release times.
struct ArpRun
{
    // Keeps a reference, so the harness must outlive the run. The block length is the harness's
    // own.
    explicit ArpRun (EngineHarness& harness) : h (harness) {}

    void run (int samples)
    {
        // Rounds up to whole blocks when `samples` is not a multiple of the block size.
        for (int done = 0; done < samples; done += h.blockSize)
        {
            const int before = h.processor.arpNote;
            h.renderBlock();
            const int after = h.processor.arpNote;
            // A changed note is a new step by itself. The same note twice in a row, which random
            // mode can produce, shows up only through the restarted envelope.
            if (after >= 0 && (after != before || startedThisBlock()))
                steps.push_back ({ after, clock });
            // Sees a release when the block ends with no arpeggiator note. One that is followed by
            // a new step within the same block would not be listed.
            if (before >= 0 && after < 0)
                releases.push_back (clock);
            // Kept between calls, so a second run continues on the same time line.
            clock += h.blockSize;
        }
    }

    bool startedThisBlock() const
    {
        for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
        {
            const auto& voice = h.processor.getVoice (v);
            // Looks for a voice on the current note whose envelope is in stage 1 and no higher
            // than one block of a 0.01 s rise. At 48000 Hz that rise takes 480 samples, so the
            // limit is about 0.002 for a one-sample block and 0.208 for 100 samples. The small
            // addition absorbs rounding.
            if (voice.active && voice.note == h.processor.arpNote && voice.ampA.stage == 1
                && voice.ampA.level <= (float) h.blockSize / (0.01f * (float) h.sampleRate) + 1.0e-4f)
                return true;
        }
        return false;
    }

    std::vector<int> notes() const
    {
        std::vector<int> result;
        for (const auto& s : steps)
            result.push_back (s.note);
        return result;
    }

    EngineHarness& h;
    std::vector<Step> steps;
    std::vector<int> releases;
    int clock = 0;
};

// Switches the arpeggiator on before the keys go down, then holds a three-note chord. Other
// parameters keep what the test has set.
void holdChord (EngineHarness& h)
{
    h.set ("arpOn", 1.0f);
    for (int note : { 60, 64, 67 })
        h.noteOn (note);
}
} // namespace

TEST (Arpeggiator, UpAtTheSixteenthPlaysEvery6000SamplesAndReleasesAfterTheGate)
{
    // Sample-sized blocks show the clock's own timing: the first step plays at once, the
    // countdown then reaches 0 after 5999 samples, and every later step is 6000 apart.
    EngineHarness h (48000.0, 1);
    h.loadSine();
    holdChord (h);
    ArpRun run (h);
    run.run (35000);

    // Steps fall at 0, 5999, 11999, 17999, 23999 and 29999. The seventh would come at 35999, after
    // the 35000 rendered samples, so the list is exactly six long.
    ASSERT_EQ (run.notes(), (std::vector<int> { 60, 64, 67, 60, 64, 67 }));
    for (size_t i = 0; i < run.steps.size(); ++i)
        EXPECT_EQ (run.steps[i].startSample, i == 0 ? 0 : (int) i * 6000 - 1) << i;
    ASSERT_GE (run.releases.size(), 5u);
    // The gate is half of the 6000-sample step: the first release is at 3000, the second at 5999 +
    // 3000 = 8999. Release i belongs to step i because each note ends before the next one starts.
    for (size_t i = 0; i < run.releases.size(); ++i)
        EXPECT_EQ (run.releases[i], run.steps[i].startSample + 3000) << i;

    // The keyboard does not start voices itself: one voice per step, released ones fading.
    EXPECT_EQ (h.processor.heldNotes, (std::vector<int> { 60, 64, 67 }));
}

TEST (Arpeggiator, PatternOrderPerModeAndRange)
{
    struct Case { float mode; float range; std::vector<int> pattern; };
    // The range counts extra octaves: 0 gives the three held notes, 1 gives six and 4 gives
    // fifteen, up to 67 + 48 = 115. Mode 2 goes up and down without repeating either end, so six
    // notes make a pattern of ten and three make four. Modes 3 and 4 store the rising order.
    const Case cases[] = {
        { 0.0f, 1.0f, { 60, 64, 67, 72, 76, 79 } },
        { 1.0f, 1.0f, { 79, 76, 72, 67, 64, 60 } },
        { 2.0f, 1.0f, { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64 } },
        { 4.0f, 1.0f, { 60, 64, 67, 72, 76, 79 } },
        { 3.0f, 0.0f, { 60, 64, 67 } },
        { 2.0f, 0.0f, { 60, 64, 67, 64 } },
        { 0.0f, 4.0f, { 60, 64, 67, 72, 76, 79, 84, 88, 91, 96, 100, 103, 108, 112, 115 } },
    };
    for (const auto& c : cases)
    {
        EngineHarness h (48000.0, 100);
        h.set ("arpMode", c.mode);
        h.set ("arpRange", c.range);
        holdChord (h);
        // One block is enough, as the pattern is checked and not the steps played from it.
        h.renderBlock();
        EXPECT_EQ (h.processor.pattern, c.pattern) << "mode " << c.mode << " range " << c.range;
    }
}

TEST (Arpeggiator, DownAndUpDownPlayInPatternOrder)
{
    EngineHarness h (48000.0, 100);
    h.loadSine();
    h.set ("arpMode", 2.0f);
    h.set ("arpRange", 1.0f);
    holdChord (h);
    ArpRun run (h);
    // Stops 100 samples short of twelve steps, so the thirteenth, due at 71999, stays out. The
    // ten-note pattern has then wrapped and played its first two notes again.
    run.run (6000 * 12 - 100);
    EXPECT_EQ (run.notes(), (std::vector<int> { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64 }));
}

TEST (Arpeggiator, RandomModeKeepsTheStepCounterAndPlaysHeldNotes)
{
    EngineHarness h (48000.0, 100);
    h.loadSine();
    h.set ("arpMode", 3.0f);
    holdChord (h);
    ArpRun run (h);
    run.run (6000 * 20);
    // Twenty steps' worth of samples gives about twenty releases; the bound leaves one spare.
    // Releases are counted because repeated notes do not blur them.
    EXPECT_GE (run.releases.size(), 19u);
    for (const auto& s : run.steps)
        EXPECT_TRUE (s.note == 60 || s.note == 64 || s.note == 67) << s.note;
    EXPECT_EQ (h.processor.stepCounter, 0);
}

TEST (Arpeggiator, TempoChangesTheStep)
{
    EngineHarness h (48000.0, 1);
    h.loadSine();
    h.set ("tempo", 60.0f);
    h.set ("arpRate", 4.0f); // "Qtr": one beat, 48000 samples at 60 BPM
    holdChord (h);
    ArpRun run (h);
    run.run (95000);
    // The third step would be due at 95999, past the 95000 samples rendered.
    ASSERT_EQ (run.steps.size(), 2u);
    EXPECT_EQ (run.steps[1].startSample, 47999);

    h.set ("tempo", 240.0f); // now 12000 samples per step
    run.steps.clear();
    run.run (48000);
    ASSERT_GE (run.steps.size(), 4u);
    // Measures between the second and third steps after the change, so the countdown already
    // running when the tempo changed does not affect the result.
    EXPECT_EQ (run.steps[2].startSample - run.steps[1].startSample, 12000);
}

TEST (Arpeggiator, TinyGateHoldsOneSample)
{
    EngineHarness h (48000.0, 1);
    h.loadSine();
    h.set ("arpGate", 0.05f);
    h.set ("tempo", 320.0f);
    // At 320 BPM a beat is 48000 * 60 / 320 = 9000 samples, a twelfth of it 750, and 0.05 of that
    // 37.5. The release therefore lands on sample 38, the first whole sample past the gate.
    h.set ("arpRate", 11.0f); // "1/32 T": 1/12 beat = 750 samples; gate 37.5 samples
    holdChord (h);
    ArpRun run (h);
    run.run (800);
    ASSERT_GE (run.releases.size(), 1u);
    EXPECT_EQ (run.releases[0], 38);
}

TEST (Arpeggiator, SwitchingOffReleasesItsNoteAndOnAgainStepsAtOnce)
{
    EngineHarness h (48000.0, 100);
    h.loadSine();
    holdChord (h);
    h.renderBlock();
    const int note = h.processor.arpNote;
    ASSERT_EQ (note, 60);

    h.set ("arpOn", 0.0f);
    h.renderBlock();
    EXPECT_EQ (h.processor.arpNote, -1);
    bool released = true;
    for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
    {
        const auto& voice = h.processor.getVoice (v);
        // A voice that still sounds the note must be in stage 4, its release; voices that have
        // already ended are passed over.
        if (voice.active && voice.note == note)
            released = released && voice.ampA.stage == 4;
    }
    EXPECT_TRUE (released);

    h.set ("arpOn", 1.0f);
    h.renderBlock();
    // The block after switching on plays 64, not 60: the step starts without waiting, and the
    // place in the pattern has survived the pause.
    EXPECT_EQ (h.processor.arpNote, 64);
}

TEST (Arpeggiator, KeysPlayNormallyWhenTheArpeggiatorDoesNotTakeThem)
{
    EngineHarness h (48000.0, 100);
    h.loadSine();
    h.set ("arpOn", 1.0f);
    // With the arpeggiator on but not taking the keyboard, the key goes straight to voice 0 and
    // leaves the pattern empty.
    h.set ("arpKeyboard", 0.0f);
    h.noteOn (50);
    h.renderBlock();
    EXPECT_TRUE (h.processor.pattern.empty());
    EXPECT_EQ (h.processor.getVoice (0).note, 50);
    EXPECT_TRUE (h.processor.getVoice (0).active);
}

TEST (Arpeggiator, AllNotesOffEmptiesHeldNotesAndPattern)
{
    EngineHarness h (48000.0, 100);
    h.loadSine();
    holdChord (h);
    // Fills the held notes and the pattern first, so that the checks below see them being emptied
    // and not merely unused. Controller 123 is MIDI's All Notes Off.
    h.renderBlock();
    h.controller (123, 0);
    h.renderBlock();
    EXPECT_TRUE (h.processor.heldNotes.empty());
    EXPECT_TRUE (h.processor.pattern.empty());
}
