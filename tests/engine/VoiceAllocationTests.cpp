/*
 * Follows notes from handleNoteOn and handleNoteOff to the voices they start, steal, glide or
 * release. The fixture prepares one processor per test, switches Sound 0 on, and passes the Sound
 * records to the audio side before it plays a note. Tests then overwrite voice fields directly to
 * fake a moment in a note's life, such as a sustained or released envelope, and play another note
 * to see which voice it gets. Envelope stages are plain numbers here: 1 is a fresh start, 3 a held
 * note and 4 a release.
 */
#include <gtest/gtest.h>

#include "MorvexAudioProcessor.h"

#include <vector>

using namespace morvex;

namespace
{
class VoiceAllocation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first prepare fills the Sound records and resets the voices, so direct edits have to
        // come after it.
        p.prepareToPlay (48000.0, 256);
        p.sounds[0].enabled = true;
    }

    // Lists matching voices in ascending index order, which lets tests compare the result with an
    // exact vector.
    std::vector<int> voicesPlaying (int note) const
    {
        std::vector<int> result;
        for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
            if (p.getVoice (v).active && p.getVoice (v).note == note)
                result.push_back (v);
        return result;
    }

    void setGlobal (const char* id, float value) { p.setParameterValue (id, value); }

    // The tests edit the Sound records directly; hand them to the audio side first.
    void noteOn (int note, float velocity)
    {
        p.refreshAudioSounds();
        p.handleNoteOn (note, velocity);
    }

    MorvexAudioProcessor p;
};
} // namespace

TEST_F (VoiceAllocation, NoteFrequencies)
{
    noteOn (69, 1.0f);
    EXPECT_DOUBLE_EQ (p.getVoice (0).glideTarget, 440.0);
    noteOn (60, 1.0f);
    // Note 60 is nine semitones below 69: 440 * 2^(-9/12) = 261.6256. It sits on voice 1 because
    // voice 0 still holds the first note.
    EXPECT_NEAR (p.getVoice (1).glideTarget, 261.6256, 1e-4);
    EXPECT_NEAR (p.lastNoteFrequency, 261.6256, 1e-4);
}

TEST_F (VoiceAllocation, OneVoicePerSoundWhoseRangeHoldsTheNote)
{
    p.sounds[1].enabled = false;
    p.sounds[2].enabled = true;
    p.sounds[2].lowKey = 50;
    p.sounds[2].highKey = 70;
    p.sounds[3].enabled = true;
    p.sounds[3].lowKey = 80;

    // Note 60 suits Sound 0 with its full range and Sound 2 with 50 to 70. Sound 1 is off and
    // Sound 3 starts at 80, so two voices play.
    noteOn (60, 0.5f);
    const auto playing = voicesPlaying (60);
    ASSERT_EQ (playing.size(), 2u);
    EXPECT_EQ (p.getVoice (playing[0]).sound, 0);
    EXPECT_EQ (p.getVoice (playing[1]).sound, 2);
    EXPECT_FLOAT_EQ (p.getVoice (playing[0]).velocity, 0.5f);

    // With Sound 0 starting at 100, no Sound takes note 10. Its frequency, about 14.57 Hz, is
    // remembered all the same and can serve as a later glide's start.
    p.sounds[0].lowKey = 100;
    noteOn (10, 1.0f);
    EXPECT_TRUE (voicesPlaying (10).empty());
    EXPECT_NEAR (p.lastNoteFrequency, 440.0 * std::pow (2.0, (10 - 69) / 12.0), 1e-9);
}

TEST_F (VoiceAllocation, AFullPoolStealsVoiceZeroOrTheQuietestReleasedVoice)
{
    // Notes 30 to 53 take all 24 voices. None is released, so the next note finds neither a free
    // nor a releasing voice and falls back to voice 0.
    for (int n = 0; n < 24; ++n)
        noteOn (30 + n, 1.0f);
    for (int v = 0; v < 24; ++v)
        p.voices[(size_t) v].ampA.level = 0.9f;

    noteOn (100, 1.0f);
    EXPECT_EQ (voicesPlaying (100), std::vector<int> { 0 });

    // Several voices released: the quietest of them is reused and keeps its filter history.
    for (int v : { 5, 9, 17 })
        p.voices[(size_t) v].ampA.stage = 4;
    // Voices 9 and 17 tie at 0.1, below voice 5 at 0.3. The lower index wins the tie.
    p.voices[5].ampA.level = 0.3f;
    p.voices[9].ampA.level = 0.1f;
    p.voices[17].ampA.level = 0.1f;
    // A marker in the filter's memory: it must survive the steal, while the envelope restarts at
    // stage 1.
    p.voices[9].filterA.stage1.y1L = 0.25f;

    noteOn (101, 1.0f);
    EXPECT_EQ (voicesPlaying (101), std::vector<int> { 9 });
    EXPECT_FLOAT_EQ (p.getVoice (9).filterA.stage1.y1L, 0.25f);
    EXPECT_EQ (p.getVoice (9).ampA.stage, 1);
}

TEST_F (VoiceAllocation, NoteOffReleasesAllFourEnvelopesUnlessFinishMode)
{
    noteOn (64, 1.0f);
    // The release must start from the level reached, 0.7 here. A changed level would make the
    // sound jump at note-off.
    p.voices[0].ampA = { 3, 0.7f };
    p.handleNoteOff (64);
    const auto& v = p.getVoice (0);
    EXPECT_EQ (v.ampA.stage, 4);
    EXPECT_EQ (v.ampB.stage, 4);
    EXPECT_EQ (v.filterEnv.stage, 4);
    EXPECT_EQ (v.twEnv.stage, 4);
    EXPECT_FLOAT_EQ (v.ampA.level, 0.7f);

    // In mode 1 the note-off is ignored and the envelope stays in stage 1. The voice still belongs
    // to note 65, so the same call in mode 2 can release it.
    setGlobal ("envMode", 1.0f);
    noteOn (65, 1.0f);
    p.handleNoteOff (65);
    EXPECT_EQ (p.getVoice (1).ampA.stage, 1);

    setGlobal ("envMode", 2.0f);
    p.handleNoteOff (65);
    EXPECT_EQ (p.getVoice (1).ampA.stage, 4);
}

TEST_F (VoiceAllocation, PolyphonicNotesNeverGlide)
{
    // The glide time is set, so only polyphonic play keeps the second note from gliding: its
    // progress is already 1 and its start equals its target.
    p.sounds[0].values[sv::glide] = 0.5f;
    noteOn (60, 1.0f);
    noteOn (67, 1.0f);
    EXPECT_FLOAT_EQ (p.getVoice (1).glideProgress, 1.0f);
    EXPECT_DOUBLE_EQ (p.getVoice (1).glideStart, p.getVoice (1).glideTarget);
}

TEST_F (VoiceAllocation, MonoGlideCases)
{
    setGlobal ("mono", 1.0f);
    p.sounds[0].values[sv::glide] = 0.5f;
    const double f60 = 440.0 * std::pow (2.0, -9.0 / 12.0);

    // First note after start-up: lastNoteFrequency is 0, no glide.
    noteOn (60, 1.0f);
    EXPECT_EQ (voicesPlaying (60), std::vector<int> { 0 });
    EXPECT_FLOAT_EQ (p.getVoice (0).glideProgress, 1.0f);

    // Second note while the first is held: legato, envelopes keep running, glide from 60.
    p.voices[0].ampA = { 3, 0.8f };
    p.voices[0].evoPhaseA = 0.4;
    noteOn (72, 0.6f);
    EXPECT_EQ (voicesPlaying (72), std::vector<int> { 0 });
    EXPECT_EQ (p.getVoice (0).ampA.stage, 3);
    EXPECT_DOUBLE_EQ (p.getVoice (0).evoPhaseA, 0.4);
    EXPECT_FLOAT_EQ (p.getVoice (0).glideProgress, 0.0f);
    EXPECT_NEAR (p.getVoice (0).glideStart, f60, 1e-9);
    EXPECT_FLOAT_EQ (p.getVoice (0).velocity, 0.6f);

    // After a release: a new start (envelopes restart) that still glides.
    p.handleNoteOff (72);
    noteOn (60, 1.0f);
    EXPECT_EQ (p.getVoice (0).ampA.stage, 1);
    EXPECT_FLOAT_EQ (p.getVoice (0).glideProgress, 0.0f);
    // The glide starts from note 72, three semitones above 69, about 523.25 Hz. The note-off did
    // not clear the remembered frequency.
    EXPECT_NEAR (p.getVoice (0).glideStart, 440.0 * std::pow (2.0, 3.0 / 12.0), 1e-9);

    // Without glide time a held voice restarts.
    p.sounds[0].values[sv::glide] = 0.0f;
    p.voices[0].ampA = { 3, 0.8f };
    noteOn (62, 1.0f);
    EXPECT_EQ (p.getVoice (0).ampA.stage, 1);
    EXPECT_FLOAT_EQ (p.getVoice (0).glideProgress, 1.0f);
}

TEST_F (VoiceAllocation, MonoUsesTheSoundsOwnVoiceAndCutsItsOthers)
{
    noteOn (40, 1.0f); // poly: voice 0
    noteOn (41, 1.0f); // poly: voice 1
    setGlobal ("mono", 1.0f);
    p.sounds[2].enabled = true;
    // In mono Sound 0 plays on voice 0 and Sound 2 on voice 2. Voice 1 still carries Sound 0's
    // note 41 from the polyphonic phase and has to be cut.
    noteOn (50, 1.0f);
    EXPECT_EQ (voicesPlaying (50), (std::vector<int> { 0, 2 }));
    EXPECT_FALSE (p.getVoice (1).active);
    EXPECT_EQ (p.getVoice (2).sound, 2);
}

TEST_F (VoiceAllocation, EvoPhaseCarryAndRestart)
{
    setGlobal ("evoPhaseCarry", 1.0f);
    noteOn (60, 1.0f);
    p.voices[0].evoPhaseA = 0.3;
    noteOn (62, 1.0f);
    // The carried phase passes through a float, and 0.3f differs from 0.3 by about 1.2e-8, so the
    // exact comparison needs the cast. Both phases of the new voice take the value set in phase A
    // of voice 0.
    EXPECT_DOUBLE_EQ (p.getVoice (1).evoPhaseA, (double) 0.3f);
    EXPECT_DOUBLE_EQ (p.getVoice (1).evoPhaseB, (double) 0.3f);

    // Phase carry is still on, so this shows that restart takes precedence over it.
    setGlobal ("evoRestart", 1.0f);
    noteOn (64, 1.0f);
    EXPECT_DOUBLE_EQ (p.getVoice (2).evoPhaseA, 0.0);
}

TEST_F (VoiceAllocation, StartValuesAndLfoPhases)
{
    setGlobal ("velToFrame", 1.0f);
    // Leftovers from an earlier note, which the start must clear.
    p.voices[0].scanDirectionA = -1;
    p.voices[0].jumpOffset = 0.5f;
    noteOn (23, 0.7f);
    const auto& v = p.getVoice (0);
    EXPECT_EQ (v.scanDirectionA, 1);
    EXPECT_FLOAT_EQ (v.jumpOffset, 0.0f);
    EXPECT_FLOAT_EQ (v.velocityFrameOffset, 0.7f);
    EXPECT_FLOAT_EQ (v.pitchLevel, 1.0f);
    EXPECT_EQ (v.twEnv.stage, 1);
    // The low four bits of the note spread the phases over sixteenths: 23 & 15 = 7 gives 0.4375.
    // Entry 24 uses seven times the note: 161 & 15 = 1 gives 0.0625.
    EXPECT_DOUBLE_EQ (p.voiceLfoPhases[0], (23 & 15) / 16.0);
    EXPECT_DOUBLE_EQ (p.voiceLfoPhases[24], ((7 * 23) & 15) / 16.0);
}
