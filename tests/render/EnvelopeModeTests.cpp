// Held notes in the three envelope modes, at the rates, decays and sustains where single
// precision decays used to stop short of their end, and envelope-mode changes while notes
// sound. Each case renders a chord in voice vectors and voice by voice. Every block runs
// under the allocation guard.

#include "EngineHarness.h"
#include "EnvelopeCases.h"

using testing_support::EngineHarness;
using testing_support::EnvelopeCase;

namespace
{
// Five voices: all in vectors of eight, or four in a vector of four and one after it.
constexpr std::initializer_list<int> chord = { 48, 52, 55, 60, 64 };

enum class Path { lanes, voiceByVoice };

const char* nameOf (Path p) { return p == Path::lanes ? "lanes" : "voice by voice"; }

void prepare (EngineHarness& h, const EnvelopeCase& c, Path path, int envMode)
{
    h.processor.setLaneRendering (path == Path::lanes);
    h.loadSine();
    h.set ("fxMix", 0.0f);
    h.set ("revAmount", 0.0f);
    testing_support::setHeldEnvelopes (h, c);
    h.set ("envMode", (float) envMode);
}

void playChord (EngineHarness& h)
{
    for (int note : chord)
        h.noteOn (note);
}

void noteOffChord (EngineHarness& h)
{
    for (int note : chord)
        h.noteOff (note);
}

int activeVoices (const EngineHarness& h)
{
    int n = 0;
    for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
        n += h.processor.getVoice (v).active ? 1 : 0;
    return n;
}

// Renders `seconds`, then expects every voice to have ended and a further block to be silent.
void expectSilentAfter (EngineHarness& h, double seconds)
{
    h.render (seconds, false);
    EXPECT_EQ (activeVoices (h), 0);
    h.clearRecording();
    h.render (0.02);
    EXPECT_EQ (h.peak(), 0.0f);
}

const Path paths[] = { Path::lanes, Path::voiceByVoice };

// Runs `run` (harness, case) for every case on both paths, on a prepared harness in `envMode`.
template <typename Run>
void forEveryCase (int blockSize, int envMode, Run run)
{
    for (const auto path : paths)
        for (const auto& c : testing_support::envelopeCases)
        {
            SCOPED_TRACE (testing::Message() << nameOf (path) << ", " << c);
            EngineHarness h (c.sampleRate, blockSize);
            prepare (h, c, path, envMode);
            run (h, c);
        }
}
} // namespace

TEST (EnvelopeModes, NormalHeldNotesReachTheirSustain)
{
    forEveryCase (256, 0, [] (EngineHarness& h, const EnvelopeCase& c)
    {
        testing_support::expectHeldNotesReachSustain (h, c, chord);
    });
}

TEST (EnvelopeModes, FinishHeldNotesFallSilentByThemselves)
{
    forEveryCase (256, 1, [] (EngineHarness& h, const EnvelopeCase& c)
    {
        playChord (h);
        h.render (0.05, false);
        ASSERT_EQ (activeVoices (h), (int) chord.size());
        expectSilentAfter (h, testing_support::decayEndSeconds (c) + testing_support::releaseEndSeconds());
    });
}

TEST (EnvelopeModes, RepeatHeldNotesRestartAfterEveryDecay)
{
    forEveryCase (64, 2, [] (EngineHarness& h, const EnvelopeCase& c)
    {
        playChord (h);

        // One cycle is the attack and the decay; the attack spans several blocks.
        const double cycle = testing_support::decayEndSeconds (c);
        int restarts = 0, lastStage = 1;
        testing_support::renderWatching (h, 3.0 * cycle, [&] (const LayerVoice& v)
        {
            ASSERT_TRUE (v.active);
            ASSERT_NE (v.ampA.stage, 3) << "Repeat never holds the sustain";
            restarts += lastStage == 2 && v.ampA.stage == 1 ? 1 : 0;
            lastStage = v.ampA.stage;
        });
        EXPECT_GE (restarts, 3);
    });
}

// A mode change while notes sound: a note held in sustain under a change to Finish has
// finished its decay and releases; a note-off that Finish ignored releases the note once the
// mode is Normal or Repeat; a key still down keeps its note.
TEST (EnvelopeModes, ModeChangesWhileNotesSoundNeverHangThem)
{
    struct Case
    {
        const char* name;
        int from, to;
        bool keyReleased;
        bool silentAfterRelease;
    };
    const Case cases[] = {
        { "Normal to Finish in sustain", 0, 1, false, true },
        { "Finish to Normal after an ignored note-off", 1, 0, true, true },
        { "Finish to Repeat after an ignored note-off", 1, 2, true, true },
        { "Finish to Normal with the key down", 1, 0, false, false },
    };
    // A decay long enough that Finish has not ended it when the mode changes.
    const EnvelopeCase normal { 48000.0, 0.3f, 0.5f }, longDecay { 48000.0, 5.0f, 0.5f };

    for (const auto path : paths)
        for (const auto& m : cases)
        {
            SCOPED_TRACE (testing::Message() << nameOf (path) << ", " << m.name);
            const auto& c = m.from == 0 ? normal : longDecay;
            EngineHarness h (c.sampleRate, 256);
            prepare (h, c, path, m.from);
            playChord (h);
            h.render (m.from == 0 ? testing_support::decayEndSeconds (c) : 0.1, false);
            if (m.from == 0)
                ASSERT_EQ (h.processor.getVoice (0).ampA.stage, 3);
            if (m.keyReleased)
            {
                noteOffChord (h);
                h.render (0.05, false);
                ASSERT_EQ (h.processor.getVoice (0).ampA.stage, 2) << "Finish ignores the note-off";
            }
            ASSERT_EQ (activeVoices (h), (int) chord.size());

            h.set ("envMode", (float) m.to);
            if (m.silentAfterRelease)
            {
                expectSilentAfter (h, testing_support::releaseEndSeconds());
            }
            else
            {
                h.render (testing_support::releaseEndSeconds(), false);
                EXPECT_EQ (activeVoices (h), (int) chord.size());
                EXPECT_NE (h.processor.getVoice (0).ampA.stage, 4);
            }
        }
}

// A note-off remembered under Finish belongs to the note it came for: a new note on the same
// voice is held again.
TEST (EnvelopeModes, ANewNoteForgetsAnIgnoredNoteOff)
{
    const EnvelopeCase c { 48000.0, 5.0f, 0.5f };
    EngineHarness h (c.sampleRate, 256);
    prepare (h, c, Path::voiceByVoice, 1);
    h.set ("mono", 1.0f);
    h.noteOn (60);
    h.render (0.05, false);
    h.noteOff (60);
    h.noteOn (62);
    h.render (0.05, false);

    h.set ("envMode", 0.0f);
    h.render (testing_support::releaseEndSeconds(), false);
    const auto& voice = h.processor.getVoice (0);
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (voice.note, 62);
    EXPECT_EQ (voice.ampA.stage, 2);
}
