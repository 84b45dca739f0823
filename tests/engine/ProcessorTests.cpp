/*
 * Checks what the processor tells a host, the state it holds after construction, and what
 * prepareToPlay fills, keeps and resets. The Processor tests build their own MorvexAudioProcessor,
 * so nothing carries over between them, and several write its fields directly to set up a state
 * before reading it back. Two self tests first show that AllocationGuard really counts, through
 * operator new and through malloc. Only with that shown does the closing test's claim that
 * processBlock allocates nothing carry weight.
 */
#include <gtest/gtest.h>

#include "AllocationGuard.h"
#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"

#include <vector>

TEST (Processor, AnswersTheHost)
{
    MorvexAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Morvex Transwave Engine"));
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 2.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.supportsMPE());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());

    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST (Processor, HasOneNamelessProgramThatCannotBeChanged)
{
    MorvexAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Index 3 lies outside the single program 0, so this call and the rename must leave no trace
    // in the two checks that follow.
    p.setCurrentProgram (3);
    p.changeProgramName (0, "Lead");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
}

TEST (Processor, ConstructionValues)
{
    MorvexAudioProcessor p;
    EXPECT_EQ (p.activeSlot.load(), 0);
    EXPECT_EQ (p.getEditSound(), 0);
    EXPECT_FALSE (p.soundSwapBusy.load());
    EXPECT_FALSE (p.restoringState.load());
    EXPECT_FALSE (p.soundsInitialised);
    EXPECT_DOUBLE_EQ (p.currentSampleRate, 44100.0);
    EXPECT_FLOAT_EQ (p.limiterGain, 1.0f);
    EXPECT_EQ (p.lastRevVariation, -1);
    EXPECT_EQ (p.arpNote, -1);
    EXPECT_FLOAT_EQ (p.arpVelocity, 0.8f);
    EXPECT_DOUBLE_EQ (p.lastNoteFrequency, 0.0);
    EXPECT_EQ (p.getScratchBufferSize(), 0);
    EXPECT_FLOAT_EQ (p.noiseFilter.lastFrequency, -1.0f);
    EXPECT_EQ (p.noiseFilter.lastType, -1);

    for (int i = 0; i < 32; ++i)
    {
        // The mirrors start at the parameters' values: the ramp i / 31 on the 0.001 grid.
        EXPECT_FLOAT_EQ (p.evoCurveA[(size_t) i].load(), p.apvts.getRawParameterValue (morvex::evoPointIdentifier (i, false))->load());
        EXPECT_FLOAT_EQ (p.evoCurveB[(size_t) i].load(), p.apvts.getRawParameterValue (morvex::evoPointIdentifier (i, true))->load());
        // The tolerance is half a step of the 0.001 grid. Point 1 is 1 / 31 = 0.03226, which the
        // grid turns into 0.032, off by 0.00026.
        EXPECT_NEAR (p.evoCurveA[(size_t) i].load(), (float) i / 31.0f, 0.0005f);
    }
    for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
    {
        EXPECT_FALSE (p.getVoice (v).active);
        EXPECT_EQ (p.getVoice (v).scanDirectionA, 1);
        // A progress of 1 means the glide is finished, so an unused voice has none pending.
        EXPECT_FLOAT_EQ (p.getVoice (v).glideProgress, 1.0f);
    }
    for (const auto& c : p.soundCoefficients)
    {
        EXPECT_FLOAT_EQ (c.ampADecay, 0.0f);
        EXPECT_DOUBLE_EQ (c.octaveBRatio, 1.0);
    }
    // Every engine parameter and every per-Sound value has its raw pointer.
    for (auto* v : p.mainValues)
        EXPECT_NE (v, nullptr);
    for (auto* v : p.soundValuePointers)
        EXPECT_NE (v, nullptr);
}

TEST (Processor, FirstPrepareFillsAllSoundsFromTheParameters)
{
    MorvexAudioProcessor p;
    // Before any prepare the records hold their construction values, not the defaults.
    EXPECT_FLOAT_EQ (p.getSound (2).values[morvex::sv::filterFreq], 0.0f);

    p.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (p.soundsInitialised);
    // The defaults must reach all four records, not just Sound 0, which is the one being edited
    // after construction.
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_FLOAT_EQ (p.getSound (s).values[morvex::sv::filterFreq], 20000.0f) << s;
        EXPECT_FLOAT_EQ (p.getSound (s).values[morvex::sv::evoTime], 4.0f) << s;
        EXPECT_FLOAT_EQ (p.getSound (s).curveA[31], 1.0f) << s;
    }
    EXPECT_DOUBLE_EQ (p.currentSampleRate, 48000.0);
}

TEST (Processor, SmallBlocksStillGetASixteenSampleScratchBuffer)
{
    MorvexAudioProcessor p;
    // A host block of 4 is raised to the minimum of 16. The later block of 700 shows that above
    // the minimum the size follows the host.
    p.prepareToPlay (44100.0, 4);
    EXPECT_EQ (p.getScratchBufferSize(), 16);
    EXPECT_EQ (p.getScratchBufferChannels(), 4);
    p.prepareToPlay (44100.0, 700);
    EXPECT_EQ (p.getScratchBufferSize(), 700);
}

TEST (Processor, SecondPrepareKeepsControllersAndSoundsButResetsVoicesAndPhases)
{
    MorvexAudioProcessor p;
    p.prepareToPlay (44100.0, 256);

    // These values differ from the ones set at construction (limiterGain starts at 1.0, for
    // example), so a reset during the second prepare would show.
    p.modWheel = 0.6f;
    p.pitchBend = -0.25f;
    p.sustainPedal = 1.0f;
    p.limiterGain = 0.5f;
    // The first prepare wrote 20000 here. If the second one filled the Sounds from the parameters
    // again, 123 would be lost.
    p.sounds[1].values[morvex::sv::filterFreq] = 123.0f;
    p.pitchLfoPhase = 0.3;
    p.voiceLfoPhases[5] = 0.7;
    p.voices[3].active = true;
    // The braces give stage 3 and level 0.8, a voice in the middle of a note, which the prepare
    // has to return to stage 0.
    p.voices[3].ampA = { 3, 0.8f };
    p.voices[3].scanDirectionA = -1;

    p.prepareToPlay (96000.0, 128);

    EXPECT_FLOAT_EQ (p.modWheel.load(), 0.6f);
    EXPECT_FLOAT_EQ (p.pitchBend.load(), -0.25f);
    EXPECT_FLOAT_EQ (p.sustainPedal.load(), 1.0f);
    EXPECT_FLOAT_EQ (p.limiterGain, 0.5f);
    EXPECT_FLOAT_EQ (p.getSound (1).values[morvex::sv::filterFreq], 123.0f);
    EXPECT_DOUBLE_EQ (p.pitchLfoPhase, 0.0);
    EXPECT_DOUBLE_EQ (p.voiceLfoPhases[5], 0.0);
    EXPECT_FALSE (p.getVoice (3).active);
    EXPECT_EQ (p.getVoice (3).ampA.stage, 0);
    EXPECT_EQ (p.getVoice (3).scanDirectionA, 1);
    EXPECT_EQ (p.lastRevVariation, -1);
}

TEST (Processor, GainSmootherStartsAtTheGainParameter)
{
    MorvexAudioProcessor p;
    // The gain is set before the prepare, which must jump straight to it. A smoother still ramping
    // from another value would make the first block fade.
    p.setParameterValue ("gain", 0.3f);
    p.prepareToPlay (48000.0, 512);
    EXPECT_NEAR (p.gainSmoother.getCurrentValue(), 0.3f, 1e-6f);
    EXPECT_FALSE (p.gainSmoother.isSmoothing());
}

TEST (AllocationGuardSelfTest, CatchesADeliberateAllocation)
{
    testing_support::AllocationGuard guard;
    auto* leak = new std::vector<int> (100);
    // The count is taken before the assertion runs, so nothing the assertion does can add to it.
    const auto seen = guard.allocations();
    delete leak;
    EXPECT_GE (seen, 1u);

    // The first guard is still alive here and has seen an allocation. This one must count from its
    // own construction, or the zero below would fail.
    testing_support::AllocationGuard quiet;
    int sum = 0;
    for (int i = 0; i < 100; ++i)
        sum += i;
    // 0 + 1 + ... + 99 = 4950. This passing check also sits inside the guarded stretch, so it may
    // not allocate either.
    EXPECT_EQ (sum, 4950);
    EXPECT_EQ (quiet.allocations(), 0u);
}

TEST (AllocationGuardSelfTest, CatchesMallocInsideJuce)
{
    // HeapBlock gets its memory from malloc rather than operator new, so the test means nothing
    // where malloc calls cannot be counted.
    if (! testing_support::countsPlainMalloc())
        GTEST_SKIP() << "this build's sanitizer runtime owns malloc";
    testing_support::AllocationGuard guard;
    juce::HeapBlock<float> block (1000);
    // Access through a volatile pointer keeps the compiler from removing the block, and with it
    // the allocation to be counted.
    volatile float* keep = block.get();
    keep[10] = 1.0f;
    EXPECT_FLOAT_EQ (keep[10], 1.0f);
    EXPECT_GE (guard.allocations(), 1u);
}

TEST (Processor, SilentBlockDoesNotAllocate)
{
    MorvexAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // AudioBuffer does not clear its memory, and this sample makes the content surely non-zero.
    // The silence found afterwards must therefore come from processBlock.
    buffer.setSample (0, 10, 1.0f);
    EXPECT_NO_ALLOCATION (p.processBlock (buffer, midi));
    EXPECT_FLOAT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}
