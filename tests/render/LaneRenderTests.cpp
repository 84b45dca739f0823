// Blocks rendered four or eight voices to a vector must give exactly what the voice-by-voice
// renderer gives: the same output samples, voice states, display feeds and random draws.
// Each case renders one patch twice in lockstep, lanes on and off, each run with its own
// copy of the shared random generator's state. Eight lanes are skipped where the machine
// lacks AVX2.

#include "EngineHarness.h"

#include <cstring>

using testing_support::EngineHarness;

namespace
{
// The Sound parameters the lane renderer covers, each drawn at random per Sound.
const char* const randomSoundParameters[] = {
    "attack", "decay", "sustain", "release", "attack2", "decay2", "sustain2", "release2",
    "filterAtt", "filterDec", "filterSus", "filterRel", "filterFreq", "filterQ", "filterType",
    "filterEnvAmt", "filterLFODep", "filterKeytrack", "twAmt", "twAtt", "twDec", "twSus", "twRel",
    "twToFilter", "twVelAmt", "ampVelAmt", "evoTime", "evoTimeB", "evoSlew", "evoSlewB",
    "evoStepped", "evoSteppedB", "evoPhaseOff", "evoBPhaseOff", "scanStyle", "scanStyleB",
    "evoLFODepth", "evoLFORate", "posLFODepth", "lfoShape", "lfoSpeed", "noiseRate", "keytrack",
    "waveStartA", "waveStartB", "waveModA", "waveModB", "waveModSrcA", "waveModSrcB",
    "filtModAmtA", "filtModAmtB", "filtModSrcA", "filtModSrcB", "stereoPhase", "stereoWidth",
    "oscMix", "panA", "panB", "uniDetune", "spread", "detune", "octaveA", "octaveB", "tuneA",
    "tuneB", "fineA", "fineB", "velToFrame"
};

// The cases below fill this struct by position, so a new field belongs at the end with a default.
// Inserted higher up, it would shift the meaning of the values in the rows already written.
struct LaneCase
{
    const char* name;
    int seed;
    bool slotsBLoaded;  // else only oscillator A's slots hold tables (ring modulation off)
    bool ring;
    // 1, Finish, occurs too, in finishEnvelopes and mixedReadStyles.
    int envelopeMode;   // 0 Normal, 2 Repeat
    // Has no effect when mixedInterpolation is set, which then decides Sound by Sound.
    bool interpolate;
    int blockSize;
    bool stereoOffset; // else every Sound's stereo phase is 0
    bool movingPitch = false; // glide, pitch envelope and pitch routings
    bool mono = false;
    bool jumps = false; // frame jumps on phase A's wrap
    bool colour = false; // grit, wtSmooth, bitCrush and frame snap, each on in some Sounds
    bool mixedInterpolation = false; // Sounds 1 and 3 read without frame interpolation
    int layeredLfoShape = -1; // else the four Sounds are alike, with this LFO shape: the layered
                              // voices of one note share their LFO positions
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LaneCase. Failure messages then show the case name instead of raw bytes.
void PrintTo (const LaneCase& c, std::ostream* os) { *os << c.name; }

// Takes a value from 0 to 1, which the parameter maps to its own range, so one uniform draw suits
// parameters of unlike ranges. An unknown id fails the test but returns only from this helper; the
// caller carries on with the rest of the patch.
void setNormalised (EngineHarness& h, const char* id, float normalised)
{
    auto* p = h.processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (normalised);
}

// The same patch into a harness: tables, four Sounds with their own random values, notes.
void preparePatch (EngineHarness& h, const LaneCase& c)
{
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
    {
        // Odd slots belong to oscillator B.
        if (slot % 2 == 1 && ! c.slotsBLoaded)
            continue;
        const int cycle = slot % 2 == 0 ? 256 : 192; // oscillator B's tables cut finer
        // Frames differ in harmonic and in weight, so a read from the wrong frame changes the
        // samples. In slot 3, frame 7 adds harmonic 2 + 7 % 5 = 4 at 0.3 * 8 / 10 = 0.24, shifted
        // by 3 radians.
        const auto samples = testing_support::makeFrames (9 + slot, cycle, [slot] (int frame, double phase)
        {
            const double w = 6.283185307179586 * phase;
            return (float) (0.6 * std::sin (w) + 0.3 * std::sin ((2 + frame % 5) * w + slot) * (frame + 1) / 10.0);
        });
        h.loadSamples (slot, samples, cycle);
    }

    // The seed comes from the case, and the draws below depend on nothing but the case, so a
    // second call gives the other harness the same patch. A draw that depended on the harness
    // would shift the values after it and make the two renders differ.
    juce::Random random (c.seed);
    for (int s = 0; s < 4; ++s)
    {
        h.processor.setEditSound (s);
        for (const char* id : randomSoundParameters)
            setNormalised (h, id, random.nextFloat());
        // Replaces the releases just drawn from the list with 0.02 to 0.32. Sixty blocks of 512 at
        // 48 kHz last 0.64 s, so released voices can end within the run.
        h.set ("release", 0.02f + 0.3f * random.nextFloat());
        h.set ("release2", 0.02f + 0.3f * random.nextFloat());
        h.set ("ringMod", c.ring ? random.nextFloat() : 0.0f);
        h.set ("frameInterp", (c.mixedInterpolation ? s % 2 == 0 : c.interpolate) ? 1.0f : 0.0f);
        if (c.movingPitch)
        {
            h.set ("glide", 0.3f * random.nextFloat());
            // From -12 up to 12, so the envelope bends the pitch either way.
            h.set ("pitchEnvAmt", 24.0f * random.nextFloat() - 12.0f);
            h.set ("pitchEnvDec", 0.05f + random.nextFloat());
            h.set ("pitchModAmtA", random.nextFloat() - 0.5f);
            h.set ("pitchModAmtB", random.nextFloat() - 0.5f);
            setNormalised (h, "pitchModSrcA", random.nextFloat());
            setNormalised (h, "pitchModSrcB", random.nextFloat());
        }
        else
        {
            // Set to zero explicitly, so that pitch movement is off in these cases whatever the
            // defaults are.
            h.set ("glide", 0.0f);
            h.set ("pitchEnvAmt", 0.0f);
            h.set ("pitchModAmtA", 0.0f);
            h.set ("pitchModAmtB", 0.0f);
        }
        h.set ("jumpProb", c.jumps ? random.nextFloat() : 0.0f);
        // The value for `on` is an argument, so its random draw happens even with colour off; the
        // coin toss is drawn only with colour on. With colour on, about half the Sounds get each
        // effect, so neighbouring voices can differ in which effects they use.
        const auto some = [&random, &c] (float off, float on) { return c.colour && random.nextBool() ? on : off; };
        h.set ("frameSnap", some (0.0f, random.nextFloat()));
        h.set ("grit", some (0.0f, random.nextFloat()));
        h.set ("wtSmooth", some (0.0f, random.nextFloat()));
        h.set ("wtSmoothB", some (0.0f, random.nextFloat()));
        // Off is 16 here, not 0; the values when on run from 4 to 16.
        h.set ("bitCrush", some (16.0f, 4.0f + 12.0f * random.nextFloat()));
        // Has to come after the list above, which has already drawn a random stereoPhase.
        if (! c.stereoOffset)
            h.set ("stereoPhase", 0.0f);
    }
    h.processor.setEditSound (0);
    // Sound 0 must be the one being edited here: it gets the shape and is then copied over the
    // other three, replacing their random values. Set after the copy, the shape would reach Sound
    // 0 alone.
    if (c.layeredLfoShape >= 0)
    {
        h.set ("lfoShape", (float) c.layeredLfoShape);
        h.processor.copySoundToAll();
    }
    // With the four Sounds on, one note starts several layered voices, which gives the lanes
    // enough to fill a vector from a few keys.
    for (int s = 0; s < 4; ++s)
        h.set (("soundOn" + juce::String (s)).toRawUTF8(), 1.0f);
    h.set ("envMode", (float) c.envelopeMode);
    h.set ("mono", c.mono ? 1.0f : 0.0f);
    h.set ("morvR", random.nextFloat());
    h.set ("morvV", random.nextFloat() - 0.5f);
    h.set ("morvE", random.nextFloat() - 0.5f);
    // The effects are turned down so that the samples compared come from the voices alone.
    h.set ("fxMix", 0.0f);
    h.set ("revAmount", 0.0f);
    // Controller 1 is the modulation wheel in MIDI; its value is drawn from 0 to 127.
    h.controller (1, random.nextInt (128));
}

void expectSameVoices (const MorvexAudioProcessor& a, const MorvexAudioProcessor& b, int block)
{
    for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
    {
        const auto& x = a.getVoice (v);
        const auto& y = b.getVoice (v);
        SCOPED_TRACE (testing::Message() << "voice " << v << " after block " << block);
        // A mismatch here leaves the function, since comparing the state of a sounding voice with
        // an ended one would only add noise.
        ASSERT_EQ (x.active, y.active);
        // What an ended voice leaves in its fields is not compared.
        if (! x.active)
            continue;
        EXPECT_EQ (x.ampA.stage, y.ampA.stage);
        EXPECT_EQ (x.ampB.stage, y.ampB.stage);
        EXPECT_EQ (x.filterEnv.stage, y.filterEnv.stage);
        EXPECT_EQ (x.twEnv.stage, y.twEnv.stage);
        // Levels, phases and filter values are compared exactly, with no tolerance. A rounding
        // difference in the last bit is carried from sample to sample, so it can show here before
        // it is large enough to notice in the output.
        EXPECT_EQ (x.ampA.level, y.ampA.level);
        EXPECT_EQ (x.ampB.level, y.ampB.level);
        EXPECT_EQ (x.filterEnv.level, y.filterEnv.level);
        EXPECT_EQ (x.twEnv.level, y.twEnv.level);
        EXPECT_EQ (x.phaseA, y.phaseA);
        EXPECT_EQ (x.phaseB, y.phaseB);
        EXPECT_EQ (x.evoPhaseA, y.evoPhaseA);
        EXPECT_EQ (x.evoPhaseB, y.evoPhaseB);
        EXPECT_EQ (x.scanDirectionA, y.scanDirectionA);
        EXPECT_EQ (x.scanStoppedB, y.scanStoppedB);
        EXPECT_EQ (x.wrappedA, y.wrappedA);
        EXPECT_EQ (x.slewB, y.slewB);
        EXPECT_EQ (x.smoothNoise, y.smoothNoise);
        EXPECT_EQ (x.filterA.lastFrequency, y.filterA.lastFrequency);
        EXPECT_EQ (x.filterB.stage2.y1R, y.filterB.stage2.y1R);
        EXPECT_EQ (x.filterA.stage1.b0, y.filterA.stage1.b0);
    }
}

// Blocks whose voices all went in lanes, and blocks whose last one or two voices went voice
// by voice after the lanes.
struct LaneCounts
{
    // A block in which no voice went in lanes counts in neither, so the sum of the two is the
    // number of blocks where lanes ran.
    int lanesOnly = 0, lanesAndTail = 0;
};

// Renders `blocks` blocks with lanes on and off in lockstep, calling events (block) before
// each; checks every block's voices, random draws and display feeds, then the samples.
template <typename Events>
LaneCounts renderLockstep (EngineHarness& lanes, EngineHarness& voices, int blocks, Events events)
{
    // Both processors draw from one shared generator. Each run therefore keeps its own state, put
    // back before its block and saved after it; otherwise the second run would go on from where
    // the first stopped and get other numbers.
    std::uint32_t laneRandom = RandomGenerator::initialState, voiceRandom = RandomGenerator::initialState;
    const auto block = [] (EngineHarness& h, std::uint32_t& state)
    {
        sharedRandom().reset (state);
        // 0.0001 s is 4.8 samples at 48 kHz and 9.6 at 96 kHz, less than the smallest block used
        // here, 97.
        h.render (0.0001); // one block, kept
        state = sharedRandom().currentState();
    };

    LaneCounts counts;
    for (int b = 0; b < blocks; ++b)
    {
        // Events come before either render, so a note or a mode change reaches both harnesses at
        // the same block boundary.
        events (b);
        block (lanes, laneRandom);
        block (voices, voiceRandom);
        const int laneVoices = lanes.processor.lastBlockLaneVoices();
        // The test for more than zero keeps silent blocks out, where 0 == 0 would count as lanes
        // only. Four lane voices out of five count as lanes and tail, seven out of seven as lanes
        // only.
        counts.lanesOnly += laneVoices > 0 && laneVoices == lanes.processor.lastBlockVoices() ? 1 : 0;
        counts.lanesAndTail += laneVoices > 0 && laneVoices < lanes.processor.lastBlockVoices() ? 1 : 0;
        // The reference run must stay free of lanes, or the comparison would set lanes against
        // lanes.
        EXPECT_EQ (voices.processor.lastBlockLaneVoices(), 0);

        // A path that makes one draw too many or too few ends in another state, even when this
        // block's samples still agree.
        EXPECT_EQ (laneRandom, voiceRandom) << "block " << b;
        for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        {
            EXPECT_EQ (lanes.processor.getSlotFramePosition (slot), voices.processor.getSlotFramePosition (slot)) << "block " << b;
            EXPECT_EQ (lanes.processor.getSlotEvoPhase (slot), voices.processor.getSlotEvoPhase (slot)) << "block " << b;
        }
        expectSameVoices (lanes.processor, voices.processor, b);
        // State carries over, so one wrong block would make the later ones fail as well.
        // HasFailure also sees failures from earlier in the same test, and the counts returned
        // here cover only the blocks rendered so far.
        if (testing::Test::HasFailure())
            return counts;
    }

    // Two silent renders would match in every sample, so some sound is required.
    EXPECT_GT (lanes.peak(), 0.0f);
    EXPECT_EQ (lanes.left.size(), voices.left.size());
    // Bounded by both sizes because the check above reports a difference in length without
    // stopping.
    for (size_t i = 0; i < lanes.left.size() && i < voices.left.size(); ++i)
    {
        // NaN is unequal to itself, so it fails here even if both renders produce it. Only the
        // first differing sample is reported.
        if (lanes.left[i] != voices.left[i] || lanes.right[i] != voices.right[i])
        {
            ADD_FAILURE() << "sample " << i << ": " << lanes.left[i] << " " << lanes.right[i] << " in lanes, "
                          << voices.left[i] << " " << voices.right[i] << " voice by voice";
            break;
        }
    }
    return counts;
}

// Renders the case with lanes of `width` on, and off, in lockstep.
LaneCounts renderBothWays (const LaneCase& c, int width)
{
    EngineHarness lanes (48000.0, c.blockSize), voices (48000.0, c.blockSize);
    // setLaneWidth returns false for a width it refuses, so callers check laneWidthRuns first.
    EXPECT_TRUE (lanes.processor.setLaneWidth (width));
    voices.processor.setLaneRendering (false);
    preparePatch (lanes, c);
    preparePatch (voices, c);

    // Notes have a generator of their own, so the number of draws in preparePatch does not affect
    // them. Each value is drawn once and sent to both harnesses.
    juce::Random notes (c.seed + 1000);
    return renderLockstep (lanes, voices, 60, [&] (int b)
    {
        // Three notes at blocks 0, 12, 24, 36 and 48.
        if (b % 12 == 0)
            for (int k = 0; k < 3; ++k)
            {
                // Notes run from 36 to 83 and velocities from 1 to 127; a note-on with velocity 0
                // means note-off in MIDI.
                const int note = 36 + notes.nextInt (48), velocity = 1 + notes.nextInt (127);
                lanes.noteOn (note, velocity);
                voices.noteOn (note, velocity);
            }
        // At blocks 7, 19, 31, 43 and 55 each key in the range is released with a chance of one in
        // three, whether or not it is held. The loop must span the range the notes are drawn from,
        // or some could never be released.
        if (b % 12 == 7)
            for (int note = 36; note < 84; ++note)
                if (notes.nextInt (3) == 0)
                {
                    lanes.noteOff (note);
                    voices.noteOff (note);
                }
    });
}

// The parameter is a case and a lane width. The plain TEST cases below share the name but not this
// fixture, so they have no GetParam.
class LaneRender : public testing::TestWithParam<std::tuple<LaneCase, int>>
{
};
} // namespace

TEST_P (LaneRender, MatchesTheVoiceByVoiceRenderExactly)
{
    const auto& [laneCase, width] = GetParam();
    if (! MorvexAudioProcessor::laneWidthRuns (width))
        GTEST_SKIP() << "this machine has no AVX2";
    const auto counts = renderBothWays (laneCase, width);
    // More than half of the sixty blocks must use lanes. If the lane renderer declined the patch,
    // both runs would go voice by voice and agree without testing anything.
    EXPECT_GT (counts.lanesOnly + counts.lanesAndTail, 30) << "the patch should render in lanes";
}

// Twenty cases at two widths give forty tests.
INSTANTIATE_TEST_SUITE_P (Patches, LaneRender,
    testing::Combine (testing::Values (LaneCase { "ringAndAllSlots", 1, true, true, 0, true, 512, true },
                     LaneCase { "slotsBEmpty", 2, false, false, 0, true, 512, false },
                     LaneCase { "repeatEnvelopes", 3, true, true, 2, true, 256, true },
                     LaneCase { "plainReads", 4, true, false, 0, false, 512, false },
                     LaneCase { "oddBlocks", 5, true, true, 0, true, 97, true },
                     LaneCase { "plainReadsRepeat", 6, false, false, 2, false, 333, true },
                     LaneCase { "noStereoOffset", 7, true, true, 0, true, 512, false },
                     LaneCase { "shortBlocks", 8, true, true, 0, false, 128, true },
                     LaneCase { "movingPitch", 9, true, true, 0, true, 512, true, true },
                     LaneCase { "monoGlide", 10, true, false, 0, true, 256, true, true, true },
                     LaneCase { "jumps", 11, true, true, 0, true, 512, true, false, false, true },
                     LaneCase { "jumpsWithMovingPitch", 12, true, true, 2, false, 200, true, true, false, true },
                     LaneCase { "colour", 13, true, true, 0, true, 512, true, false, false, false, true },
                     LaneCase { "colourPlainReads", 14, true, false, 0, false, 512, true, true, false, true, true },
                     LaneCase { "colourNoStereoOffset", 15, false, false, 2, true, 256, false, false, false, false, true },
                     LaneCase { "finishEnvelopes", 16, true, true, 1, true, 512, true, true, false, true, true },
                     LaneCase { "ringAgainstEmptySlots", 17, false, true, 0, true, 512, true, false, false, false, true },
                     LaneCase { "mixedReadStyles", 18, true, true, 1, true, 300, true, true, true, true, true, true },
                     LaneCase { "layeredSineLfos", 19, true, true, 0, true, 512, true, true, false, false, false, false, lfoSine },
                     LaneCase { "layeredNoiseLfos", 20, true, false, 2, true, 256, true, false, false, true, true, false, lfoNoise }),
                      testing::Values (4, 8)),
    [] (const testing::TestParamInfo<std::tuple<LaneCase, int>>& info)
    {
        // GoogleTest needs unique names made of letters, digits and underscores, so case names
        // must keep to these. An example is jumps_8Lanes.
        return std::string (std::get<0> (info.param).name) + "_" + std::to_string (std::get<1> (info.param)) + "Lanes";
    });

// Decays that stop moving in single precision before their threshold (1 s to 0.5 .. 0.8 and
// 2 s to 0.3 at 96 kHz) end in both renders on the same sample; so do the releases that
// envelope-mode changes start: a sustain under Finish, a note-off Finish ignored.
TEST (LaneRender, StalledDecaysAndModeChangesMatchTheVoiceByVoiceRender)
{
    for (int width : { 4, 8 })
    {
        // Moves on to the next width; a skip would end the whole test.
        if (! MorvexAudioProcessor::laneWidthRuns (width))
            continue;
        SCOPED_TRACE (width);
        EngineHarness lanes (96000.0, 512), voices (96000.0, 512);
        EXPECT_TRUE (lanes.processor.setLaneWidth (width));
        voices.processor.setLaneRendering (false);
        // Runs one action on both harnesses, so their patches and events cannot drift apart.
        auto both = [&] (auto action) { action (lanes); action (voices); };
        both ([] (EngineHarness& h)
        {
            h.loadSine();
            h.set ("fxMix", 0.0f);
            h.set ("revAmount", 0.0f);
            for (int s = 0; s < 4; ++s)
            {
                h.processor.setEditSound (s);
                h.set ("decay", 1.0f);
                // The four Sounds sustain at 0.5, 0.6, 0.7 and 0.8, so voices of one chord end
                // their decays at different times.
                h.set ("sustain", 0.5f + 0.1f * (float) s);
                h.set ("release", 0.05f);
                h.set ("decay2", 1.0f);
                h.set ("sustain2", 0.8f);
                h.set ("release2", 0.05f);
                h.set ("filterDec", 2.0f);
                h.set ("filterSus", 0.3f);
                h.set ("twDec", 1.0f);
                h.set ("twSus", 0.6f);
                h.set (("soundOn" + juce::String (s)).toRawUTF8(), 1.0f);
            }
            h.processor.setEditSound (0);
        });

        auto notes = [&] (int first, bool on)
        {
            both ([first, on] (EngineHarness& h)
            {
                // Three neighbouring keys, each sounding in the four Sounds.
                for (int note = first; note < first + 3; ++note)
                    on ? h.noteOn (note) : h.noteOff (note);
            });
        };
        auto mode = [&] (int m) { both ([m] (EngineHarness& h) { h.set ("envMode", (float) m); }); };

        // About 188 blocks a second: the Normal decays stall after 1.1 .. 1.6 s.
        const auto counts = renderLockstep (lanes, voices, 520, [&] (int b)
        {
            // A block lasts 512 / 96000 s, about 5.3 ms. Block 320 falls at 1.71 s, after the last
            // decay has stalled. The keys pressed at 360 are let go at 380, only 0.11 s into
            // decays of a second, so Finish has not yet released them when Normal returns at 400.
            switch (b)
            {
                case 0:   notes (48, true); break;
                case 320: mode (1); break;         // the held notes sit in sustain
                case 360: notes (60, true); break;
                case 380: notes (60, false); break; // ignored under Finish
                case 400: mode (0); break;
                // These keys are never let go, so they are the only notes that may still sound at
                // the end.
                case 440: mode (2); notes (72, true); break;
                default:  break;
            }
        });
        EXPECT_GT (counts.lanesOnly + counts.lanesAndTail, 300);
        // Lockstep alone would accept a note that hangs in both renders, so this checks that the
        // earlier chords have ended. Looking at one harness is enough, as the voices have been
        // compared block by block.
        for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
        {
            const auto& voice = lanes.processor.getVoice (v);
            EXPECT_TRUE (! voice.active || voice.note >= 72) << "voice " << v << " plays note " << voice.note;
        }
    }
}

TEST (LaneRender, FewVoicesGoVoiceByVoiceAndLanesSwitchOff)
{
    // Voices held, and how many of them go in lanes: a last group of one or two voices goes
    // voice by voice, after the full groups.
    struct Count
    {
        int width, voices, inLanes;
    };
    // A last group of three or more still goes in lanes, in a vector that is only partly filled.
    // Seven voices at width 4 make 4 + 3 and all go in lanes; ten at width 8 make 8 + 2 and leave
    // two over; eleven make 8 + 3 and leave none.
    for (const auto& c : { Count { 4, 1, 0 }, Count { 4, 5, 4 }, Count { 4, 7, 7 }, Count { 4, 24, 24 },
                           Count { 8, 1, 0 }, Count { 8, 5, 5 }, Count { 8, 9, 8 }, Count { 8, 10, 8 },
                           Count { 8, 11, 11 }, Count { 8, 24, 24 } })
    {
        if (! MorvexAudioProcessor::laneWidthRuns (c.width))
            continue;
        EngineHarness h;
        ASSERT_TRUE (h.processor.setLaneWidth (c.width));
        h.loadSine();
        // The notes are distinct, from 36 up to 82 with 24 voices, so no key is struck twice.
        for (int k = 0; k < c.voices; ++k)
            h.noteOn (36 + 2 * k);
        h.renderBlock();
        EXPECT_EQ (h.processor.lastBlockVoices(), c.voices);
        EXPECT_EQ (h.processor.lastBlockLaneVoices(), c.inLanes) << c.voices << " voices, " << c.width << " lanes";
        // Switched off while the voices sound; the next block must already go without lanes.
        h.processor.setLaneRendering (false);
        h.renderBlock();
        EXPECT_EQ (h.processor.lastBlockLaneVoices(), 0);
    }
}

TEST (LaneRender, TheWidthIsTheWidestTheMachineRuns)
{
    MorvexAudioProcessor p;
    // A new processor picks its width itself, before any call to setLaneWidth.
    EXPECT_EQ (p.getLaneWidth(), MorvexAudioProcessor::laneWidthRuns (8) ? 8 : 4);
    EXPECT_TRUE (MorvexAudioProcessor::laneWidthRuns (4));
    for (int unknown : { 0, 2, 3, 16 })
    {
        EXPECT_FALSE (p.setLaneWidth (unknown));
        EXPECT_FALSE (MorvexAudioProcessor::laneWidthRuns (unknown));
    }
    // Where eight lanes run, this narrows the default, so reading it back shows that the call took
    // effect.
    EXPECT_TRUE (p.setLaneWidth (4));
    EXPECT_EQ (p.getLaneWidth(), 4);
}

TEST (LaneRender, TailVoicesAfterTheLanesMatchTooAndTheDisplayFollowsTheLastVoice)
{
    // One and two voices after full groups: the groups in lanes and the rest voice by voice,
    // each sample.
    for (int width : { 4, 8 })
        for (int notes : { width + 1, width + 2 })
        {
            if (! MorvexAudioProcessor::laneWidthRuns (width))
                continue;
            EngineHarness lanes, voices;
            ASSERT_TRUE (lanes.processor.setLaneWidth (width));
            voices.processor.setLaneRendering (false);
            for (auto* h : { &lanes, &voices })
            {
                h->loadSine (0, 256);
                h->set ("evoTime", 0.3f);
                h->set ("stereoPhase", 0.3f);
                // Velocities rise by 8 from 40 and reach 112 with ten notes, within the MIDI limit
                // of 127.
                for (int k = 0; k < notes; ++k)
                    h->noteOn (48 + 5 * k, 40 + 8 * k);
            }
            // The two renders run one after the other in full, not block by block, so resetting
            // the generator before each is enough to give them the same draws.
            resetSharedRandom();
            lanes.render (0.2);
            resetSharedRandom();
            voices.render (0.2);
            // One full group went in lanes, which leaves the one or two voices of the tail that
            // this test is about.
            EXPECT_EQ (lanes.processor.lastBlockLaneVoices(), width);
            ASSERT_EQ (lanes.left.size(), voices.left.size());
            for (size_t i = 0; i < lanes.left.size(); ++i)
            {
                ASSERT_EQ (lanes.left[i], voices.left[i]) << notes << " notes, sample " << i;
                ASSERT_EQ (lanes.right[i], voices.right[i]) << notes << " notes, sample " << i;
            }
            // The last voice is in the tail here, so the display values must come from the
            // voice-by-voice part and not stay at what the lanes wrote.
            EXPECT_EQ (lanes.processor.getSlotFramePosition (0), voices.processor.getSlotFramePosition (0));
            EXPECT_EQ (lanes.processor.getSlotEvoPhase (0), voices.processor.getSlotEvoPhase (0));
        }
}
