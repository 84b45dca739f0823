// The Quandrel processor's host answers, construction values, evo-curve mirror, slot
// accessors, cycle-size and window-size accessors, and prepareToPlay.

#include "QuandrelHarness.h"

#include <cmath>
#include <limits>

using quandrel_testing::setParameter;

// The processor is asked before any prepareToPlay, so each of these answers has to hold straight
// after construction.
TEST (QuandrelProcessor, AnswersTheHost)
{
    TranswaveAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Quandrel Transwave Engine"));
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 2.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.supportsMPE());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getLatencySamples(), 0);

    EXPECT_EQ (p.getBusCount (true), 0);
    // An assertion rather than an expectation, because the bus pointer fetched next is
    // dereferenced and would be null if there were no output bus.
    ASSERT_EQ (p.getBusCount (false), 1);
    auto* bus = p.getBus (false, 0);
    EXPECT_EQ (bus->getName(), juce::String ("Output"));
    EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (bus->isEnabledByDefault());
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    // A host cannot make it mono, surround or give it an input.
    juce::AudioProcessor::BusesLayout layout;
    // One layout object serves all the cases. Its single output entry is replaced in place, so it
    // never grows a second output bus that could be the real cause of a refusal.
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
    // Stereo output is restored first, which leaves the added input bus as the only reason for the
    // next refusal.
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
    // The check above only asks; this call tries to apply the same layout. It must report failure
    // and leave the two output channels in place.
    EXPECT_FALSE (p.setBusesLayout (layout));
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

// With one program the only valid index is 0. Selecting 3 and renaming program 0 are both accepted
// silently and have no effect, so a host that tries either sees the same state afterwards.
TEST (QuandrelProcessor, HasOneProgramNamedDefaultThatCannotBeChanged)
{
    TranswaveAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    p.setCurrentProgram (3);
    p.changeProgramName (0, "Lead");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
}

// These are the values before prepareToPlay has run, including a usable sample rate of 44100
// rather than 0.
TEST (QuandrelProcessor, ConstructionValues)
{
    TranswaveAudioProcessor p;
    EXPECT_EQ (p.activeSlot.load(), 0);
    EXPECT_FLOAT_EQ (p.firstVoiceEvoPhase.load(), 0.0f);
    EXPECT_DOUBLE_EQ (p.currentSampleRate, 44100.0);
    EXPECT_DOUBLE_EQ (p.lastNoteFrequency, 0.0);
    EXPECT_EQ (p.chorusWriteIndex, 0);
    EXPECT_TRUE (p.sampleFolder.isEmpty() && p.presetFolder.isEmpty() && p.presetName.isEmpty());
    // The render tests compare against this same initial state to prove that silent blocks draw no
    // random numbers, so construction must not draw any either.
    EXPECT_EQ (p.randomGenerator.currentState(), RandomGenerator::initialState);

    // A biquad with b0 at 1 and its other coefficients at 0 passes its input unchanged. b0 and a1
    // are sampled here as signs of that neutral start.
    for (const auto& stage : p.globalFilterStages)
    {
        EXPECT_FLOAT_EQ (stage.b0, 1.0f);
        EXPECT_FLOAT_EQ (stage.a1, 0.0f);
    }
    for (int s = 0; s < TranswaveAudioProcessor::numSlots; ++s)
        EXPECT_FALSE (p.isSlotLoaded (s));

    for (const auto& v : p.voices)
    {
        EXPECT_FALSE (v.active);
        EXPECT_EQ (v.note, 0);
        EXPECT_FLOAT_EQ (v.velocity, 1.0f);
        EXPECT_EQ (v.scanDirection, 1);
        EXPECT_FALSE (v.scanStopped);
        // Stage 0 is the idle envelope. The render tests see stage 1 just after a note starts and
        // stage 4 after its note-off.
        EXPECT_EQ (v.ampA.stage, 0);
        EXPECT_EQ (v.ampB.stage, 0);
        EXPECT_FLOAT_EQ (v.glideProgress, 1.0f);
        EXPECT_FLOAT_EQ (v.filterStages[0].b0, 1.0f);
    }

    const auto& bc = p.blockCoefficients;
    EXPECT_FLOAT_EQ (bc.ampADecay, 0.0f);
    EXPECT_FLOAT_EQ (bc.twRelease, 0.0f);
    // The ratios start at 1, the neutral value for a multiplier, while the envelope coefficients
    // above start at 0.
    EXPECT_DOUBLE_EQ (bc.detuneRatio, 1.0);
    EXPECT_DOUBLE_EQ (bc.octaveBRatio, 1.0);

    // Every engine parameter has its raw value pointer.
    for (int i = 0; i < TranswaveAudioProcessor::numParams; ++i)
        EXPECT_NE (p.values[(size_t) i], nullptr) << TranswaveAudioProcessor::paramIds[i];
}

TEST (QuandrelProcessor, EvoMirrorsStartAtTheParametersAndFollowThem)
{
    TranswaveAudioProcessor p;
    for (int i = 0; i < 32; ++i)
    {
        // Identifiers carry two digits, so point 7 is "evoPoint_07". Without the padding the
        // lookup would return null for points 0 to 9 and the load would crash.
        const auto id = juce::String (i).paddedLeft ('0', 2);
        EXPECT_FLOAT_EQ (p.evoCurveA[(size_t) i].load(), p.apvts.getRawParameterValue ("evoPoint_" + id)->load());
        EXPECT_FLOAT_EQ (p.evoCurveB[(size_t) i].load(), p.apvts.getRawParameterValue ("evoPointB_" + id)->load());
    }

    // Point 7 is moved on one curve and then on the other, with the opposite curve checked each
    // time, so a change routed to the wrong mirror shows up.
    setParameter (p, "evoPoint_07", 0.9f);
    EXPECT_FLOAT_EQ (p.evoCurveA[7].load(), 0.9f);
    // The untouched default is 7 / 31, about 0.2258. The tolerance is needed because the parameter
    // value is snapped to its interval and only lies near that fraction.
    EXPECT_NEAR (p.evoCurveB[7].load(), 7.0f / 31.0f, 0.0005f);

    setParameter (p, "evoPointB_07", 0.1f);
    EXPECT_FLOAT_EQ (p.evoCurveB[7].load(), 0.1f);
    EXPECT_FLOAT_EQ (p.evoCurveA[7].load(), 0.9f);

    // Identifiers outside the families or indices outside 0 .. 31 change nothing.
    const auto before = p.evoCurveA[31].load();
    // The listener is called directly with index 99. Point 31 is the one watched because clamping
    // the index, as setEvoPoint does, would overwrite it with 0.5.
    p.parameterChanged ("evoPoint_99", 0.5f);
    p.parameterChanged ("gain", 0.5f);
    EXPECT_FLOAT_EQ (p.evoCurveA[31].load(), before);
}

TEST (QuandrelProcessor, SetEvoPointClampsAndWritesTheParameter)
{
    TranswaveAudioProcessor p;
    p.setEvoPoint (-3, 2.0f, false);
    EXPECT_FLOAT_EQ (p.evoCurveA[0].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("evoPoint_00")->load(), 1.0f);

    p.setEvoPoint (40, -0.5f, true);
    EXPECT_FLOAT_EQ (p.evoCurveB[31].load(), 0.0f);
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("evoPointB_31")->load(), 0.0f);

    // NaN compares false with everything, so an ordinary clamp may let it through. Here it has to
    // end up as 0.
    p.setEvoPoint (5, std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_FLOAT_EQ (p.evoCurveA[5].load(), 0.0f);

    // A bulk reload brings the mirrors back to the parameters.
    p.evoCurveA[12].store (0.77f);
    // The store above changed the mirror alone, so the two disagree until this call copies the
    // parameter value over 0.77.
    p.syncEvoPointsFromParameters();
    EXPECT_FLOAT_EQ (p.evoCurveA[12].load(), p.apvts.getRawParameterValue ("evoPoint_12")->load());
}

TEST (QuandrelProcessor, EvoCurveLookup)
{
    TranswaveAudioProcessor p;
    // The ramp of exact i / 31 points makes the linear lookup the identity.
    for (int i = 0; i < 32; ++i)
        p.evoCurveA[(size_t) i].store ((float) i / 31.0f);

    // The lookup spreads 0 .. 1 over 31 segments: 0.5 falls at 15.5, halfway between 15 / 31 and
    // 16 / 31, which gives 0.5 again.
    for (float x : { 0.0f, 0.1f, 0.5f, 0.77f, 0.999f, 1.0f })
        EXPECT_NEAR (p.evoCurveValue (x, false), x, 1e-6f) << x;
    EXPECT_FLOAT_EQ (p.evoCurveValue (3.0f, false), 1.0f);
    EXPECT_FLOAT_EQ (p.evoCurveValue (-2.0f, false), 0.0f);
    EXPECT_FLOAT_EQ (p.evoCurveValue (std::numeric_limits<float>::quiet_NaN(), false), 0.0f);

    setParameter (p, "evoStepped", 1.0f);
    // Stepped mode takes the point at or below the position without blending: 0.999 x 31 is 30.97,
    // so point 30 answers. Only exactly 1.0 reaches point 31.
    EXPECT_FLOAT_EQ (p.evoCurveValue (0.999f, false), 30.0f / 31.0f);
    EXPECT_FLOAT_EQ (p.evoCurveValue (1.0f, false), 1.0f);
    // Curve B has its own stepped switch.
    EXPECT_NEAR (p.evoCurveValue (0.5f, true), 0.5f, 0.001f);
}

TEST (QuandrelProcessor, CycleSizeAccessors)
{
    TranswaveAudioProcessor p;
    EXPECT_EQ (p.getCycleSize (0), 2048);
    EXPECT_EQ (p.getCycleSize (1), 2048);

    // Sizes are held to 16 .. 65536 and are not rounded to a power of two, so 1000 is kept as it
    // is.
    const struct { int requested, stored; } cases[] = { { 16, 16 }, { 65536, 65536 }, { 1000, 1000 }, { 10, 16 }, { 100000, 65536 } };
    for (const auto& c : cases)
    {
        p.setCycleSize (0, c.requested);
        EXPECT_EQ (p.getCycleSize (0), c.stored) << c.requested;
    }
    EXPECT_EQ (p.getCycleSize (1), 2048);

    p.setCycleSize (1, 512);
    EXPECT_EQ (p.getCycleSize (1), 512);

    // Other slot indices read the default and write nothing.
    p.setCycleSize (2, 64);
    p.setCycleSize (-1, 64);
    EXPECT_EQ (p.getCycleSize (2), 2048);
    EXPECT_EQ (p.getCycleSize (-1), 2048);
    EXPECT_EQ (p.getCycleSize (1), 512);

    // A non-finite raw value reads as the default.
    p.apvts.getRawParameterValue ("cycleSizeA")->store (std::numeric_limits<float>::quiet_NaN());
    // Storing to the raw value skips the range, so the getter has to check it itself: converting
    // NaN to an int is undefined in C++.
    EXPECT_EQ (p.getCycleSize (0), 2048);
}

TEST (QuandrelProcessor, WindowSizeFollowsGuiWidth)
{
    TranswaveAudioProcessor p;
    EXPECT_EQ (p.getGuiWidth(), 1190);
    EXPECT_EQ (p.getGuiHeight(), 804);

    // The height keeps the 1190 : 804 proportion of the stored width, not the requested one. Width
    // 1000 gives 675.6, rounded to 676, while 3000 is first held to 2380 and gives 1608.
    const struct { int width, storedWidth, height; } cases[] = {
        { 595, 595, 402 }, { 1000, 1000, 676 }, { 2380, 2380, 1608 }, { 3000, 2380, 1608 }, { 100, 595, 402 }
    };
    for (const auto& c : cases)
    {
        p.setGuiWidth (c.width);
        EXPECT_EQ (p.getGuiWidth(), c.storedWidth) << c.width;
        EXPECT_EQ (p.getGuiHeight(), c.height) << c.width;
    }

    // Raw values beyond the range (a hostile state) are held to it.
    p.apvts.getRawParameterValue ("guiWidth")->store (1.0e9f);
    EXPECT_EQ (p.getGuiWidth(), 2380);
    p.apvts.getRawParameterValue ("guiWidth")->store (std::numeric_limits<float>::infinity());
    // Infinity falls back to the default width instead of the maximum, unlike the finite 1e9
    // above, which is held to 2380.
    EXPECT_EQ (p.getGuiWidth(), 1190);
}

TEST (QuandrelProcessor, SlotAccessorsValidateTheIndex)
{
    TranswaveAudioProcessor p;
    const auto bytes = testing_support::encodeAudio ({ testing_support::sineCycle (1024) }, testing_support::AudioFileKind::wav);

    // The bytes are a valid file that loads further down, so the slot index alone causes these
    // refusals. A refused load must not ask for the voices to be silenced.
    EXPECT_FALSE (p.loadSlotFromMemory (bytes, "x.wav", 1024, 2));
    EXPECT_FALSE (p.loadSlotFromMemory (bytes, "x.wav", 1024, -1));
    EXPECT_FALSE (p.silenceVoicesRequested.load());

    // The 1024 samples hold one sine cycle, and a cycle size of 512 cuts them into two frames.
    // Phase 0.5 of frame 0 is therefore sample 256, a quarter of the sine, where it peaks.
    ASSERT_TRUE (p.loadSlotFromMemory (bytes, "pad.wav", 512, 1));
    EXPECT_TRUE (p.silenceVoicesRequested.load());
    EXPECT_TRUE (p.isSlotLoaded (1));
    EXPECT_FALSE (p.isSlotLoaded (0));
    EXPECT_EQ (p.getSlotName (1), juce::String ("pad"));
    EXPECT_EQ (p.getSlotCycleSize (1), 512);
    EXPECT_EQ (p.getSlotFrameCount (1), 2);
    EXPECT_NEAR (p.readSlotSample (1, 0.0f, 0.5), 1.0f, 1e-3f); // the peak of the first frame (half a sine)

    for (int bad : { -1, 2, 100 })
    {
        EXPECT_FALSE (p.isSlotLoaded (bad));
        EXPECT_TRUE (p.getSlotName (bad).isEmpty());
        EXPECT_EQ (p.getSlotCycleSize (bad), 0);
        EXPECT_EQ (p.getSlotFrameCount (bad), 0);
        EXPECT_EQ (p.readSlotSample (bad, 0.0f, 0.25), 0.0f);
    }

    // Data that no format reads leaves the slot and the request as they were.
    p.silenceVoicesRequested.store (false);
    // The length of 16 leaves out the string's terminator. The load targets slot 1, which still
    // holds "pad", so a failure that cleared the slot first would be noticed.
    juce::MemoryBlock garbage ("not audio at all", 16);
    EXPECT_FALSE (p.loadSlotFromMemory (garbage, "bad.wav", 512, 1));
    EXPECT_FALSE (p.silenceVoicesRequested.load());
    EXPECT_EQ (p.getSlotName (1), juce::String ("pad"));
}

TEST (QuandrelProcessor, PrepareSetsTheGainRampFromTheCurrentGain)
{
    // Both step counts are 50 ms at their rate: 48000 x 0.05 = 2400 and 44100 x 0.05 = 2205.
    const struct { double rate; int steps; } cases[] = { { 48000.0, 2400 }, { 44100.0, 2205 } };
    for (const auto& c : cases)
    {
        TranswaveAudioProcessor p;
        // The gain is set before preparing, so the smoother must start at 0.3 with no ramp
        // pending; otherwise playback would open with a fade from some other level.
        setParameter (p, "gain", 0.3f);
        p.prepareToPlay (c.rate, 512);
        EXPECT_DOUBLE_EQ (p.currentSampleRate, c.rate);
        EXPECT_NEAR (p.gainSmoother.getCurrentValue(), 0.3f, 1e-6f);
        EXPECT_FALSE (p.gainSmoother.isSmoothing());

        p.gainSmoother.setTargetValue (0.9f);
        // Stopping one step short pins the ramp length exactly: it is still moving here, and the
        // next value lands on the target and ends it.
        for (int i = 0; i < c.steps - 1; ++i)
            p.gainSmoother.getNextValue();
        EXPECT_TRUE (p.gainSmoother.isSmoothing()) << c.rate;
        EXPECT_NEAR (p.gainSmoother.getNextValue(), 0.9f, 1e-5f);
        EXPECT_FALSE (p.gainSmoother.isSmoothing()) << c.rate;
    }
}

TEST (QuandrelProcessor, PrepareResetsVoicesPhasesChorusAndFilterHistories)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (44100.0, 256);

    p.pitchLfoPhase = 0.3;
    p.filterLfoPhase = 0.6;
    p.voiceLfoPhases[5] = 0.7;
    p.chorusLineL[10] = 0.5f;
    p.chorusLineR[4000] = -0.5f;
    p.chorusWriteIndex = 99;
    p.chorusPhase = 0.4;
    p.globalFilterStages[1].y1L = 0.25f;
    p.globalFilterStages[0].b0 = 0.5f;
    // A reference, so the checks after the second prepareToPlay read the live voice and not a copy
    // of its old state.
    auto& v = p.voices[3];
    v.active = true;
    v.ampA = { 3, 0.8f };
    v.twEnv = { 2, 0.4f };
    v.evoPhase = 0.6;
    v.scanDirection = -1;
    v.scanStopped = true;
    v.jumpOffset = 0.3f;
    // A silence request still pending is dropped by prepareToPlay, which resets the voices itself.
    p.silenceVoicesRequested.store (true);

    p.prepareToPlay (96000.0, 128);

    EXPECT_DOUBLE_EQ (p.currentSampleRate, 96000.0);
    EXPECT_DOUBLE_EQ (p.pitchLfoPhase, 0.0);
    EXPECT_DOUBLE_EQ (p.filterLfoPhase, 0.0);
    EXPECT_DOUBLE_EQ (p.voiceLfoPhases[5], 0.0);
    EXPECT_FLOAT_EQ (p.chorusLineL[10], 0.0f);
    EXPECT_FLOAT_EQ (p.chorusLineR[4000], 0.0f);
    EXPECT_EQ (p.chorusWriteIndex, 0);
    EXPECT_DOUBLE_EQ (p.chorusPhase, 0.0);
    EXPECT_FLOAT_EQ (p.globalFilterStages[1].y1L, 0.0f);
    EXPECT_FLOAT_EQ (p.globalFilterStages[0].b0, 0.5f); // coefficients stay
    EXPECT_FALSE (v.active);
    EXPECT_EQ (v.ampA.stage, 0);
    EXPECT_FLOAT_EQ (v.twEnv.level, 0.0f);
    EXPECT_DOUBLE_EQ (v.evoPhase, 0.0);
    EXPECT_EQ (v.scanDirection, 1);
    EXPECT_FALSE (v.scanStopped);
    EXPECT_FLOAT_EQ (v.jumpOffset, 0.0f);
    EXPECT_FALSE (p.silenceVoicesRequested.load());
}

TEST (QuandrelProcessor, PrepareIgnoresRatesTheEngineCannotRunAt)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    // The active voice and the LFO phase act as markers. A rejected rate must return before any
    // reset, so both survive along with the earlier 48000.
    p.voices[2].active = true;
    p.pitchLfoPhase = 0.4;

    for (double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         999.0, 1.0e9 })
    {
        p.prepareToPlay (rate, 512);
        EXPECT_DOUBLE_EQ (p.currentSampleRate, 48000.0) << rate;
        EXPECT_TRUE (p.voices[2].active) << rate;
        EXPECT_DOUBLE_EQ (p.pitchLfoPhase, 0.4) << rate;
    }

    // The ends of the accepted range, and block sizes the processor does not use.
    for (double rate : { TranswaveAudioProcessor::minSampleRate, TranswaveAudioProcessor::maxSampleRate })
    {
        p.prepareToPlay (rate, 0);
        EXPECT_DOUBLE_EQ (p.currentSampleRate, rate);
    }
    p.prepareToPlay (44100.0, -5);
    EXPECT_DOUBLE_EQ (p.currentSampleRate, 44100.0);
}

// The stage is passed by reference and advanced by the step itself: 1 attack, 2 decay, 3 sustain,
// 4 release, 0 idle.
TEST (QuandrelProcessor, EnvelopeStepHoldsTheSustainAfterTheDecay)
{
    const float dt = 1.0f / 1000.0f;
    int stage = 1;
    // An attack time of 0 counts as 1 ms: one step reaches the top.
    float level = TranswaveAudioProcessor::stepEnvelope (0.0f, stage, 0.0f, 0.5f, 0.5f, 0.5f, dt);
    EXPECT_FLOAT_EQ (level, 1.0f);
    EXPECT_EQ (stage, 2);

    // The limit of 40 ends the loop even if the decay never finishes. The level must land on the
    // sustain of 0.5 and move to stage 3, not approach it forever.
    for (int i = 0; i < 40 && stage == 2; ++i)
        level = TranswaveAudioProcessor::stepEnvelope (level, stage, 0.0f, 0.5f, 0.5f, 0.5f, dt);
    EXPECT_EQ (stage, 3);
    EXPECT_FLOAT_EQ (level, 0.5f);

    stage = 4;
    // One release step from 0.00015 ends the envelope at 0 and stage 0. Without such a cut-off a
    // proportional release would keep shrinking and the envelope would not go idle.
    level = TranswaveAudioProcessor::stepEnvelope (0.00015f, stage, 0.0f, 0.5f, 0.5f, 0.5f, dt);
    EXPECT_EQ (stage, 0);
    EXPECT_FLOAT_EQ (level, 0.0f);
}
