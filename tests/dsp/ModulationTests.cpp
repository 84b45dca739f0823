/*
 * Checks the per-sample modulation code number by number: random draws, envelopes, LFO shapes,
 * voice noise, tempo sync, velocity curves and modulation sources. Envelope tests mostly go
 * through EnvelopeRun, which steps one envelope and logs its stages, and compare the counted steps
 * with a closed formula. Tests that draw from the shared random generator reset it first and,
 * where they predict draws, step a fresh RandomGenerator beside it, so the order and number of
 * draws count as much as the values. Expected values are compared exactly where the code must land
 * on a value and within a tolerance where rounding may differ.
 */
#include "Modulation.h"

#include "AllocationGuard.h"
#include "EnvelopeCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Drives one envelope sample by sample and records its stage changes.
struct EnvelopeRun
{
    // At 1 kHz one sample is 1 ms, so the times below read directly as step counts: attack 10,
    // decay 100, release 50.
    double sampleRate = 1000.0;
    float attack = 0.01f, decay = 0.1f, sustain = 0.5f, release = 0.05f;
    int mode = envelopeModeNormal;
    EnvelopeState env;
    // Holds each stage once per visit, in order. Steps that stay in the same stage add nothing.
    std::vector<int> stages;

    float dt() const { return (float) (1.0 / sampleRate); }

    // Works out both coefficients again from the current fields, so a test can change sustain or
    // mode in the middle of a note and the next step already uses it.
    float step()
    {
        const float level = stepEnvelope (env, attack, sustain, envelopeCoefficient (decay, sampleRate),
                                          envelopeCoefficient (release, sampleRate), dt(), mode);
        // Compared after the step, because stepEnvelope is what moves env.stage. A stage set from
        // outside, as by releaseEnvelope, is therefore logged by the first step that is still in
        // it.
        if (stages.empty() || stages.back() != env.stage)
            stages.push_back (env.stage);
        return level;
    }

    // Steps until the stage changes; returns the number of samples taken (0 on timeout).
    int runUntilStageChanges (int limit = 1000000)
    {
        // The step that changes the stage is counted too. Counting starts at 1, which keeps 0 free
        // to mean that the limit ran out.
        const int start = env.stage;
        for (int n = 1; n <= limit; ++n)
        {
            step();
            if (env.stage != start)
                return n;
        }
        return 0;
    }

    void noteOn()
    {
        // The log starts over with the stage that startEnvelope set, so the opening stage is there
        // even if the first step already leaves it.
        startEnvelope (env);
        stages = { env.stage };
    }
};

// Samples until a decay from `from` comes within 0.0001 of `target` with coefficient c.
int decaySamples (float from, float target, float c)
{
    // Solves (from - target) * c^n = 0.0001 for n and rounds up. With from 1, target 0.5 and c
    // 0.95 that is ln(0.0002) / ln(0.95) = 166.05, so 167 samples. Needs from above target and c
    // strictly between 0 and 1, or the logarithms give no usable count.
    return (int) std::ceil (std::log (0.0001 / (from - target)) / std::log ((double) c));
}
} // namespace

//==============================================================================
TEST (SharedRandom, FirstDrawsAfterResetFollowTheSequence)
{
    resetSharedRandom();
    // Exact comparison works because the expected draws are whole multiples of 1/32768, here 13259
    // / 32768, which a float holds without rounding.
    EXPECT_EQ (sharedRandomDraw(), 0.404632568359375f);
    EXPECT_EQ (sharedRandomDraw(), 0.82318115234375f);
    // A bipolar draw uses up one step of the sequence and maps u to 2u - 1, so this is the third
    // draw.
    EXPECT_EQ (sharedRandomBipolar(), 2.0f * 0.413543701171875f - 1.0f);

    resetSharedRandom();
    EXPECT_EQ (sharedRandom().currentState(), 123456789u);
    EXPECT_EQ (sharedRandomDraw(), 0.404632568359375f);
}

TEST (SharedRandom, DrawsStayBelowOneAndInstancesAreIndependent)
{
    // A new generator starts in the same state that a reset gives the shared one, which is what
    // lets later tests use a fresh one as their reference.
    RandomGenerator own;
    resetSharedRandom();
    const float first = own.draw();
    EXPECT_EQ (first, 0.404632568359375f);
    EXPECT_EQ (sharedRandom().currentState(), RandomGenerator::initialState) << "own instance left the shared one alone";

    for (int n = 0; n < 100000; ++n)
    {
        const float r = own.draw();
        ASSERT_GE (r, 0.0f);
        ASSERT_LT (r, 1.0f);
    }
}

TEST (SharedRandom, ConcurrentDrawsStayOnTheSequence)
{
    // Threads sharing one generator may repeat a step now and then, but the state is always
    // a state of the generator's own sequence: never torn, never off it.
    constexpr int threads = 4, drawsPerThread = 100000;
    RandomGenerator shared;
    std::vector<std::thread> workers;
    // The workers only set this flag, and the check is made after the joins. The negated condition
    // below also catches NaN, which fails both comparisons.
    std::atomic<bool> inRange { true };
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&shared, &inRange] {
            for (int n = 0; n < drawsPerThread; ++n)
            {
                const float r = shared.draw();
                if (! (r >= 0.0f && r < 1.0f))
                    inRange = false;
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE (inRange.load());

    // Replays the sequence from the start and looks for the state the threads left. A repeated
    // step only makes the shared generator advance less, so the state lies at most 400000 steps
    // in.
    RandomGenerator sequential;
    bool found = false;
    for (int n = 0; n <= threads * drawsPerThread && ! found; ++n)
    {
        // Compared before drawing, so the untouched initial state counts as position 0 and the
        // last pass checks position 400000.
        found = sequential.currentState() == shared.currentState();
        sequential.draw();
    }
    EXPECT_TRUE (found);
}

//==============================================================================
TEST (EnvelopeCoefficient, CoversFiveTimeConstantsInTheGivenTime)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (float time : { 0.01f, 0.5f, 2.0f })
        {
            // c is the factor per sample, so c to the power of time * rate is the part of the
            // distance left after the given time: exp(-5), about 0.0067. For 0.5 s at 48 kHz the
            // power is 24000.
            const float c = envelopeCoefficient (time, rate);
            EXPECT_NEAR (std::pow ((double) c, time * rate), std::exp (-5.0), 2e-3) << time << " s at " << rate;
        }

    // Times of 0, below 0 and NaN all count as 1 ms, which keeps the coefficient usable.
    EXPECT_EQ (envelopeCoefficient (0.0f, 44100.0), envelopeCoefficient (0.001f, 44100.0));
    EXPECT_EQ (envelopeCoefficient (-3.0f, 44100.0), envelopeCoefficient (0.001f, 44100.0));
    EXPECT_EQ (envelopeCoefficient (kNaN, 44100.0), envelopeCoefficient (0.001f, 44100.0));
    // A rate that gives no sample count yields 0: nothing of the distance remains after one step,
    // so the level jumps to its target instead of sticking.
    EXPECT_EQ (envelopeCoefficient (1.0f, 0.0), 0.0f);
    EXPECT_EQ (envelopeCoefficient (1.0f, (double) kNaN), 0.0f);
}

TEST (Envelope, NormalModeRunsAttackDecaySustainReleaseIdle)
{
    EnvelopeRun run;
    run.noteOn();

    // Attack 10 ms at 1 kHz: ten steps of 0.1, reaching exactly 1.
    EXPECT_EQ (run.runUntilStageChanges(), 10);
    EXPECT_EQ (run.env.level, 1.0f);

    const float decayC = envelopeCoefficient (run.decay, run.sampleRate);
    // One sample of slack, since the level is stepped in single precision and the formula is
    // computed in double.
    EXPECT_NEAR (run.runUntilStageChanges(), decaySamples (1.0f, 0.5f, decayC), 1);
    // Exact, although the decay ends within 0.0001 of the sustain: the last step puts the level on
    // the sustain value itself.
    EXPECT_EQ (run.env.level, 0.5f);

    // Sustain holds the current sustain value, so moving it moves the held note.
    for (int n = 0; n < 500; ++n)
        run.step();
    EXPECT_EQ (run.env.stage, envelopeSustain);
    run.sustain = 0.25f;
    EXPECT_EQ (run.step(), 0.25f);

    releaseEnvelope (run.env);
    const float releaseC = envelopeCoefficient (run.release, run.sampleRate);
    // The release starts from 0.25, the sustain set just above, and heads for 0, so the distance
    // to cover is 0.25 and not the 0.5 of the default sustain.
    const int releaseSamples = (int) std::ceil (std::log (0.0001 / 0.25) / std::log ((double) releaseC));
    EXPECT_NEAR (run.runUntilStageChanges(), releaseSamples, 1);
    EXPECT_EQ (run.env.level, 0.0f);

    EXPECT_EQ (run.stages, (std::vector<int> { envelopeAttack, envelopeDecay, envelopeSustain, envelopeRelease,
                                               envelopeIdle }));
    // Idle is an end state: more steps return 0 and start nothing.
    EXPECT_EQ (run.step(), 0.0f);
    EXPECT_EQ (run.env.stage, envelopeIdle);
}

TEST (Envelope, FinishModeReleasesByItselfAfterTheDecay)
{
    EnvelopeRun run;
    run.mode = envelopeModeFinish;
    run.noteOn();

    for (int n = 0; n < 5000 && run.env.stage != envelopeIdle; ++n)
        run.step();

    // No sustain entry: the decay hands over to the release directly, without releaseEnvelope
    // being called.
    EXPECT_EQ (run.stages, (std::vector<int> { envelopeAttack, envelopeDecay, envelopeRelease, envelopeIdle }));
    EXPECT_EQ (run.env.level, 0.0f);
}

TEST (Envelope, RepeatModeAttacksAgainFromSilenceUntilReleased)
{
    EnvelopeRun run;
    run.mode = envelopeModeRepeat;
    run.noteOn();

    // One cycle is the ten attack steps plus the decay, whose last step is also the restart.
    const int cycle = 10 + decaySamples (1.0f, 0.5f, envelopeCoefficient (run.decay, run.sampleRate));
    int restarts = 0;
    // Three and a half cycles put the end far from any restart, so a decay that is a sample longer
    // or shorter than the formula cannot change the count of three.
    for (int n = 0; n < cycle * 3 + cycle / 2; ++n)
    {
        const int before = run.env.stage;
        const float level = run.step();
        if (before == envelopeDecay && run.env.stage == envelopeAttack)
        {
            ++restarts;
            // The step that ends the decay already returns 0, so the new attack climbs from
            // silence and not from the sustain level.
            EXPECT_EQ (level, 0.0f);
        }
        ASSERT_NE (run.env.stage, envelopeSustain);
    }
    EXPECT_EQ (restarts, 3);

    // A release ends the repeating even in this mode: the next stage change leads to idle, not to
    // another attack.
    releaseEnvelope (run.env);
    EXPECT_GT (run.runUntilStageChanges(), 0);
    EXPECT_EQ (run.env.stage, envelopeIdle);
}

// At these rates, decays and sustains the single-precision decay step rounds to nothing before
// the level comes within 0.0001 of the sustain; the decay ends there, by the formula's time at
// the latest, and goes where its mode says.
TEST (Envelope, DecaysEndAtEveryRateInEveryMode)
{
    // silentAfter tells which level the step ending the decay leaves: 0 where a new attack
    // follows, otherwise the sustain value.
    struct Mode { int mode, stageAfter; bool silentAfter; };
    const Mode modes[] = { { envelopeModeNormal, envelopeSustain, false },
                           { envelopeModeFinish, envelopeRelease, false },
                           { envelopeModeRepeat, envelopeAttack, true } };
    for (const auto& c : testing_support::envelopeCases)
        for (const auto& m : modes)
        {
            SCOPED_TRACE (testing::Message() << c << ", mode " << m.mode);
            EnvelopeRun run;
            run.sampleRate = c.sampleRate;
            run.attack = testing_support::heldAttack;
            run.decay = c.decay;
            run.sustain = c.sustain;
            run.mode = m.mode;
            run.noteOn();
            // An assertion, because the decay count below means nothing unless the attack has
            // ended first.
            ASSERT_GT (run.runUntilStageChanges(), 0);
            // The formula's time in samples, rounded up, plus one step of slack; 0.2 s at 48 kHz
            // would allow 9601. A decay still running by then makes runUntilStageChanges return 0,
            // which the next check reports.
            const int limit = (int) std::ceil (testing_support::settleSeconds (1.0f, c.sustain, c.decay) * c.sampleRate) + 1;
            const int decaySteps = run.runUntilStageChanges (limit);
            EXPECT_GT (decaySteps, 0) << "the decay did not end";
            EXPECT_EQ (run.env.stage, m.stageAfter);
            EXPECT_EQ (run.env.level, m.silentAfter ? 0.0f : c.sustain);
        }
}

// A note held in sustain when the mode becomes Finish has finished its decay: it releases.
TEST (Envelope, FinishReleasesANoteHeldInSustain)
{
    EnvelopeRun run;
    run.noteOn();
    // The first call runs through the attack, the second through the decay.
    run.runUntilStageChanges();
    run.runUntilStageChanges();
    ASSERT_EQ (run.env.stage, envelopeSustain);

    run.mode = envelopeModeFinish;
    // The step that leaves sustain still returns the sustain level. The first release factor
    // applies on the step after it, so the sound has no jump.
    EXPECT_EQ (run.step(), run.sustain);
    EXPECT_EQ (run.env.stage, envelopeRelease);
    EXPECT_EQ (run.step(), run.sustain * envelopeCoefficient (run.release, run.sampleRate));
    EXPECT_GT (run.runUntilStageChanges(), 0);
    EXPECT_EQ (run.env.stage, envelopeIdle);
}

TEST (Envelope, EdgeSettings)
{
    // An attack of 0 lasts 1 ms: 45 steps at 44.1 kHz, then decay starts on the next step.
    EnvelopeRun zeroAttack;
    zeroAttack.sampleRate = 44100.0;
    zeroAttack.attack = 0.0f;
    zeroAttack.noteOn();
    // 1 ms is 44.1 samples here: after 44 steps the level is about 0.998, and the 45th would pass
    // 1 and is held there.
    EXPECT_EQ (zeroAttack.runUntilStageChanges(), 45);
    EXPECT_EQ (zeroAttack.env.level, 1.0f);

    // Sustain 1 ends the decay at once; sustain 0 decays to 0.0001, then holds 0.
    EnvelopeRun fullSustain;
    fullSustain.sustain = 1.0f;
    fullSustain.noteOn();
    fullSustain.runUntilStageChanges();
    // The attack ends on 1, which is already the sustain level, so the first decay step finds no
    // distance left.
    EXPECT_EQ (fullSustain.runUntilStageChanges(), 1);
    EXPECT_EQ (fullSustain.env.stage, envelopeSustain);

    EnvelopeRun noSustain;
    noSustain.sustain = 0.0f;
    noSustain.noteOn();
    noSustain.runUntilStageChanges();
    EXPECT_NEAR (noSustain.runUntilStageChanges(),
                 decaySamples (1.0f, 0.0f, envelopeCoefficient (noSustain.decay, noSustain.sampleRate)), 1);
    EXPECT_EQ (noSustain.env.stage, envelopeSustain);
    EXPECT_EQ (noSustain.step(), 0.0f);

    // The attack is a straight line from wherever the level stood.
    int stage = envelopeAttack;
    // This form takes the level and the stage separately. One step adds dt / attack = 0.001 / 0.01
    // = 0.1 to the 0.6.
    EXPECT_FLOAT_EQ (stepEnvelope (0.6f, stage, 0.01f, 0.5f, 0.9f, 0.9f, 0.001f, envelopeModeNormal), 0.7f);
}

TEST (Envelope, BadValuesNeverStick)
{
    // One step from a damaged state. Each row has one bad value, and expectedStage is where that
    // step must lead.
    struct Case
    {
        int stage;
        float level, sustain, decayC, releaseC;
        int expectedStage;
    };
    const Case cases[] = {
        { envelopeAttack, kNaN, 0.5f, 0.99f, 0.99f, envelopeDecay },
        { envelopeDecay, kNaN, 0.5f, 0.99f, 0.99f, envelopeSustain },
        { envelopeDecay, 0.9f, 0.5f, kNaN, 0.99f, envelopeSustain },
        { envelopeRelease, kNaN, 0.5f, 0.99f, 0.99f, envelopeIdle },
        { envelopeRelease, 0.5f, 0.5f, 0.99f, kNaN, envelopeIdle },
        { envelopeSustain, 0.5f, kNaN, 0.99f, 0.99f, envelopeSustain },
        { envelopeSustain, 0.5f, 7.0f, 0.99f, 0.99f, envelopeSustain },
        { 9, 0.5f, 0.5f, 0.99f, 0.99f, envelopeIdle },
        { -1, 0.5f, 0.5f, 0.99f, 0.99f, envelopeIdle },
    };
    for (const auto& c : cases)
    {
        int stage = c.stage;
        const float level = stepEnvelope (c.level, stage, 0.01f, c.sustain, c.decayC, c.releaseC, 0.001f,
                                          envelopeModeNormal);
        // Checked apart from the range, though NaN would fail the two comparisons below as well,
        // so that the message names the stage.
        EXPECT_TRUE (std::isfinite (level)) << "stage " << c.stage;
        EXPECT_GE (level, 0.0f);
        EXPECT_LE (level, 1.0f);
        EXPECT_EQ (stage, c.expectedStage) << "stage " << c.stage;
    }

    int stage = envelopeAttack;
    // 0.0001 / 0.001 = 0.1 from a level of 0.
    EXPECT_FLOAT_EQ (stepEnvelope (0.0f, stage, kNaN, 0.5f, 0.9f, 0.9f, 0.0001f, envelopeModeNormal), 0.1f)
        << "a NaN attack time counts as 1 ms";
}

TEST (PitchEnvelope, DecaysFromOneAndStopsOnceDone)
{
    // Both start with the opposite of what startPitchEnvelope must set, so a call that left either
    // alone would show.
    float level = 0.0f;
    bool done = true;
    startPitchEnvelope (level, done);
    EXPECT_EQ (level, 1.0f);
    EXPECT_FALSE (done);

    const float c = envelopeCoefficient (0.2f, 1000.0);
    EXPECT_FLOAT_EQ (stepPitchEnvelope (level, done, c), c);

    // Starts at 1 because the check above has already taken the first step.
    int steps = 1;
    while (! done && steps < 100000)
    {
        stepPitchEnvelope (level, done, c);
        ++steps;
    }
    EXPECT_NEAR (steps, (int) std::ceil (std::log (0.0001) / std::log ((double) c)), 1);
    EXPECT_EQ (level, 0.0f);
    EXPECT_EQ (stepPitchEnvelope (level, done, 2.0f), 0.0f) << "a finished envelope stays at 0";

    float bad = kNaN;
    bool badDone = false;
    // A NaN level ends the envelope at once with 0, so the pitch falls back to its unmodulated
    // value.
    EXPECT_EQ (stepPitchEnvelope (bad, badDone, c), 0.0f);
    EXPECT_TRUE (badDone);

    // The ratio is 2^(semitones * level / 12): 12 * 1 / 12 gives one octave up, and -24 * 0.5 / 12
    // one octave down.
    EXPECT_FLOAT_EQ (pitchEnvelopeRatio (12.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ (pitchEnvelopeRatio (-24.0f, 0.5f), 0.5f);
    EXPECT_EQ (pitchEnvelopeRatio (12.0f, 0.0f), 1.0f);
}

//==============================================================================
TEST (LfoShape, TableOfValues)
{
    // Multiples of 1/8 are exact in a float and stay so after adding 3 or taking away 2, so the
    // shifted phases below have the very same fraction.
    const float phases[] = { 0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f };
    const float sineTri = 0.7204724f; // tanh(0.8) / tanh(1.6)
    // sin(pi / 4) and sin(pi / 8). The rising sine is half a sine wave, sin(pi * phase), so phase
    // 0.125 gives the second.
    const float r = 0.7071068f, s8 = 0.3826834f;
    const float expected[8][6] = {
        { -1.0f, -0.5f, 0.0f, 1.0f, 0.0f, -0.5f },          // Triangle
        { -1.0f, -sineTri, 0.0f, 1.0f, 0.0f, -sineTri },    // Sine+Triangle
        { 0.0f, r, 1.0f, 0.0f, -1.0f, -r },                 // Sine
        { 0.0f, 0.25f, 0.5f, 1.0f, 0.5f, 0.25f },           // Rising Triangle
        { 0.0f, s8, r, 1.0f, r, s8 },                       // Rising Sine
        { 1.0f, 0.75f, 0.5f, 0.0f, -0.5f, -0.75f },         // Sawtooth
        { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f },             // Square
        { 1.0f, 0.875f, 0.75f, 0.5f, 0.25f, 0.125f },       // Positive Ramp
    };

    resetSharedRandom();
    for (int shape = 0; shape < 8; ++shape)
        for (int i = 0; i < 6; ++i)
        {
            const float p = phases[i];
            EXPECT_NEAR (lfoShapeValue (p, shape), expected[shape][i], 1e-6f) << "shape " << shape << " phase " << p;
            // Only the fractional part of the phase counts.
            EXPECT_NEAR (lfoShapeValue (p + 3.0f, shape), expected[shape][i], 1e-6f) << "shape " << shape;
            // Negative phases wrap upwards: 0.125 - 2 = -1.875 must read as 0.125, which cutting
            // off the whole part would not give.
            EXPECT_NEAR (lfoShapeValue (p - 2.0f, shape), expected[shape][i], 1e-6f) << "shape " << shape;
        }
    EXPECT_EQ (sharedRandom().currentState(), RandomGenerator::initialState) << "periodic shapes draw nothing";

    for (int shape = 0; shape < 8; ++shape)
        EXPECT_EQ (lfoShapeValue (kNaN, shape), lfoShapeValue (0.0f, shape)) << "shape " << shape;
}

TEST (LfoShape, NoiseDrawsOnEveryCallForShapeEightAndAnyOther)
{
    resetSharedRandom();
    RandomGenerator reference;
    // Equality along the whole list shows that each call draws exactly once: one draw too many or
    // too few would put the reference out of step for the shapes that follow.
    for (int shape : { 8, 8, 9, -1, 100, 8 })
        EXPECT_EQ (lfoShapeValue (0.3f, shape), reference.drawBipolar()) << "shape " << shape;
}

TEST (VoiceLfo, StepsWrapsAndStartsFromTheNote)
{
    double phase = 0.9;
    // The phase moves first and the shape is read afterwards: 0.9 + 100 / 1000 gives 1, whose
    // fraction is 0, where the sawtooth is at its top.
    EXPECT_FLOAT_EQ (stepVoiceLfo (phase, 100.0, 1000.0, lfoSawtooth), 1.0f); // shape phase frac(1) = 0
    EXPECT_DOUBLE_EQ (phase, 1.0) << "a phase of exactly 1 is not yet wrapped";
    stepVoiceLfo (phase, 100.0, 1000.0, lfoSawtooth);
    EXPECT_NEAR (phase, 0.1, 1e-12);

    // Rates above the sample rate, negative rates and NaN keep the phase in 0 .. 1.
    for (double rate : { 2500.5, -30.0, (double) kNaN })
    {
        // At 2500.5 Hz one step covers about 2.5 cycles, so taking away 1 once would not bring the
        // phase back into range.
        double p = 0.5;
        for (int n = 0; n < 10; ++n)
        {
            const float v = stepVoiceLfo (p, rate, 1000.0, lfoSine);
            ASSERT_TRUE (std::isfinite (v));
            ASSERT_GE (p, 0.0);
            ASSERT_LE (p, 1.0);
        }
    }

    // The low four bits of the note in sixteenths: 61 & 15 = 13. The modulation LFO first
    // multiplies the note by 7, so the two start apart for most notes.
    EXPECT_DOUBLE_EQ (evoLfoStartPhase (61), 13.0 / 16.0);
    EXPECT_DOUBLE_EQ (modLfoStartPhase (61), 11.0 / 16.0); // 427 & 15
    EXPECT_DOUBLE_EQ (evoLfoStartPhase (48), 0.0);
    EXPECT_DOUBLE_EQ (modLfoStartPhase (1), 7.0 / 16.0);
}

TEST (VoiceNoise, SteppedValueChangesOnWrapAndSmoothValueGlides)
{
    resetSharedRandom();
    RandomGenerator reference;
    LayerVoice voice;
    voice.noisePhase = 0.95;

    // rate 100 Hz at 1 kHz: wraps on the first step; glide factor clamp(0.6, ..) = 0.2.
    stepVoiceNoise (voice, 100.0, 1000.0);
    // The reference must draw in the order of the voice: the stepped value first, then the target
    // of the smooth one.
    const float stepped = reference.drawBipolar();
    EXPECT_EQ (voice.steppedNoise, stepped);
    // The smooth value starts at 0, so a fifth of the way to the drawn target is simply target *
    // 0.2.
    EXPECT_FLOAT_EQ (voice.smoothNoise, reference.drawBipolar() * 0.2f);
    EXPECT_NEAR (voice.noisePhase, 0.05, 1e-12);

    // Without a wrap only the smooth value draws.
    const float smoothBefore = voice.smoothNoise;
    // The phase goes from 0.05 to 0.15 and does not wrap, so the stepped value is held.
    stepVoiceNoise (voice, 100.0, 1000.0);
    EXPECT_EQ (voice.steppedNoise, stepped);
    EXPECT_FLOAT_EQ (voice.smoothNoise, smoothBefore + (reference.drawBipolar() - smoothBefore) * 0.2f);
}

TEST (VoiceNoise, SmoothGlideUsesTheLowerLimitForSlowRates)
{
    resetSharedRandom();
    RandomGenerator reference;
    float stepped = 0.0f, smooth = 0.5f;
    double phase = 0.0;
    // The phase moves by only about 2e-8 per sample, so nothing wraps, one value is drawn, and the
    // glide factor is held at its lower limit of 0.0002.
    stepVoiceNoise (stepped, smooth, phase, 0.001, 44100.0);
    EXPECT_FLOAT_EQ (smooth, 0.5f + (reference.drawBipolar() - 0.5f) * 0.0002f);

    float nanSmooth = 0.0f;
    double nanPhase = 0.2;
    stepVoiceNoise (stepped, nanSmooth, nanPhase, (double) kNaN, 44100.0);
    EXPECT_TRUE (std::isfinite (nanSmooth));
    // A NaN rate puts the phase back to 0. Keeping the NaN would spoil each later step.
    EXPECT_EQ (nanPhase, 0.0);
}

TEST (VoiceGenerators, RunInTheirFixedOrderOnTheSharedGenerator)
{
    // With the noise shape every generator draws: evo LFO, stepped noise (the phase wraps),
    // smooth noise, modulation LFO.
    resetSharedRandom();
    RandomGenerator reference;
    LayerVoice voice;
    // 0.99 + 50 / 1000 = 1.04 wraps, so the stepped noise draws as well and all four places in the
    // order are tested.
    voice.noisePhase = 0.99;
    double evoPhase = 0.0, modPhase = 0.0;

    const auto values = stepVoiceGenerators (voice, evoPhase, modPhase, lfoNoise, 1.0, 50.0, 2.0, 1000.0);
    EXPECT_EQ (values.evo, reference.drawBipolar());
    EXPECT_EQ (voice.steppedNoise, reference.drawBipolar());
    EXPECT_FLOAT_EQ (voice.smoothNoise, reference.drawBipolar() * 0.2f);
    EXPECT_EQ (values.modulation, reference.drawBipolar());
    // The phases advance under the noise shape too, so switching to a periodic shape picks up a
    // running phase.
    EXPECT_DOUBLE_EQ (evoPhase, 0.001);
    EXPECT_DOUBLE_EQ (modPhase, 0.002);

    const auto sine = stepVoiceGenerators (voice, evoPhase, modPhase, lfoSine, 1.0, 50.0, 2.0, 1000.0);
    // The second call moves the phases to 0.002 and 0.004 before reading the shape, so the sine is
    // taken at the new phase.
    EXPECT_FLOAT_EQ (sine.evo, std::sin (6.2831855f * 0.002f));
    EXPECT_FLOAT_EQ (sine.modulation, std::sin (6.2831855f * 0.004f));
}

//==============================================================================
TEST (TempoSync, NoteValuesAndRates)
{
    // Lengths in quarter notes, each plain value followed by its triplet, which is two thirds as
    // long: 4, then 8 / 3.
    const double beats[numNoteValues] = { 4.0, 8.0 / 3.0, 2.0, 4.0 / 3.0, 1.0, 2.0 / 3.0,
                                          0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125, 1.0 / 12.0 };
    for (int i = 0; i < numNoteValues; ++i)
    {
        EXPECT_DOUBLE_EQ (noteValueBeats (i), beats[i]) << i;
        // The sync setting is one above the table index because 0 stands for the free rate. 120
        // BPM is 2 beats a second, so index 8, a quarter of a beat, gives 2 / 0.25 = 8 Hz.
        EXPECT_NEAR (tempoSyncedRate (i + 1, 3.0, 120.0f), 2.0 / beats[i], 1e-9) << i;
    }
    // Indexes past either end take the nearest entry.
    EXPECT_EQ (noteValueBeats (-4), 4.0);
    EXPECT_EQ (noteValueBeats (40), 1.0 / 12.0);

    struct Case
    {
        int sync;
        double freeRate;
        float tempo;
        double expected;
    };
    const Case cases[] = {
        { 0, 3.5, 120.0f, 3.5 },     // "Free"
        { -2, 0.25, 120.0f, 0.25 },  // below 1 is free too
        { 9, 3.5, 120.0f, 8.0 },     // 1/16 at 120 BPM
        { 1, 3.5, 120.0f, 0.5 },     // whole note
        { 5, 3.5, 90.0f, 1.5 },      // quarter at 90 BPM
        { 12, 1.0, 120.0f, 24.0 },   // 1/32 triplet
        { 20, 1.0, 120.0f, 24.0 },   // held to the last note value
        { 5, 1.0, 0.0f, 1.0 / 60.0 }, // tempo 0 counts as 1
        { 5, 1.0, kNaN, 1.0 / 60.0 },
        { 12, 1.0, 1.0e9f, 10000.0 }, // period floor of 0.1 ms
    };
    for (const auto& c : cases)
        EXPECT_NEAR (tempoSyncedRate (c.sync, c.freeRate, c.tempo), c.expected, 1e-9)
            << "sync " << c.sync << " tempo " << c.tempo;
}

//==============================================================================
TEST (VelocityCurve, TableOverAllCurves)
{
    const float xs[] = { 0.0f, 0.25f, 0.5f, 1.0f };
    // The last two rows ignore the velocity: 64 / 127 and 1 even for an input of 0.
    const float expected[6][4] = {
        { 0.0f, 0.4665165f, 0.6830201f, 1.0f }, // x^0.55
        { 0.0f, 0.3298770f, 0.5743492f, 1.0f }, // x^0.8
        { 0.0f, 0.25f, 0.5f, 1.0f },            // linear
        { 0.0f, 0.1339717f, 0.3660214f, 1.0f }, // x^1.45
        { 0.503937f, 0.503937f, 0.503937f, 0.503937f },
        { 1.0f, 1.0f, 1.0f, 1.0f },
    };
    for (int curve = 0; curve < 6; ++curve)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (applyVelocityCurve (xs[i], curve), expected[curve][i], 1e-6f)
                << "curve " << curve << " x " << xs[i];
}

TEST (VelocityCurve, InputsAndCurveIndexAreHeldInRange)
{
    EXPECT_EQ (applyVelocityCurve (127.0f / 127.0f, velocityCurve1), 1.0f);
    EXPECT_EQ (applyVelocityCurve (1.7f, velocityCurve4), 1.0f);
    EXPECT_EQ (applyVelocityCurve (-0.3f, velocityCurve2), 0.0f);
    EXPECT_EQ (applyVelocityCurve (kNaN, velocityCurve3), 0.0f);
    // A curve index below the range takes the first curve and one above it the last, which is
    // constantly 1.
    EXPECT_EQ (applyVelocityCurve (0.5f, -7), applyVelocityCurve (0.5f, velocityCurve1));
    EXPECT_EQ (applyVelocityCurve (0.5f, 12), 1.0f);
}

//==============================================================================
TEST (ModSource, EverySourceReadsItsOwnValue)
{
    // Nearly all values differ, so a source that read its neighbour's field would show. ampB and
    // twEnv are set although no source returns them.
    LayerVoice voice;
    voice.steppedNoise = -0.31f;
    voice.smoothNoise = 0.27f;
    voice.pitchLevel = 0.61f;
    voice.filterEnv.level = 0.42f;
    voice.ampA.level = 0.83f;
    voice.ampB.level = 0.11f;
    voice.twEnv.level = 0.12f;
    voice.velocity = 0.7f;
    voice.note = 84;

    ModulationInputs in;
    in.channelPressure = 0.45f;
    in.pitchBend = -0.65f;
    in.modWheel = 0.75f;
    in.footController = 0.15f;
    in.sustainPedal = 1.0f;
    in.sostenutoPedal = 0.05f;
    in.sys1Controller = 0.35f;
    in.sys2Controller = 0.55f;
    in.macroM = 0.22f;
    in.macroX = 0.66f;
    in.globalLfo = -0.9f;

    const float lfo = 0.123f;
    // Indexed by source number, so the order of the rows is part of what is tested.
    const float expected[modSourceCount] = {
        0.0f,          1.0f,  lfo,   -0.31f, 0.27f, 0.61f, 0.42f, 0.83f, 0.7f,
        1.0f,          // velocity + pressure, capped
        84.0f / 127.0f, 0.4f, // note / 127, (note - 60) / 60
        0.45f,         -0.65f, 0.75f,
        1.0f,          // mod wheel + pressure, clamped
        0.15f,         1.0f,  0.05f, 0.35f, 0.55f, 0.22f, 0.66f,
        0.0f,          // patch select
        -0.9f,
    };
    for (unsigned source = 0; source < modSourceCount; ++source)
        EXPECT_FLOAT_EQ (modSourceValue (source, voice, lfo, in), expected[source]) << "source " << source;

    // Numbers from 25 up read as 0, including ~0u, the form a -1 takes as unsigned.
    for (unsigned source : { 25u, 26u, 1000u, ~0u })
        EXPECT_EQ (modSourceValue (source, voice, lfo, in), 0.0f) << "source " << source;
}

// The renderer resolves each routing's source once per block; reading the pointer after
// the voice and the inputs have moved must give what modSourceValue gives at that moment.
TEST (ModSource, BlockPointersFollowTheVoiceAndGiveTheSameValues)
{
    LayerVoice voice;
    voice.velocity = 0.7f;
    voice.note = 84;
    ModulationInputs in;
    in.channelPressure = 0.2f;
    in.modWheel = 0.5f;
    float lfo = 0.0f;

    std::vector<unsigned> sources;
    for (unsigned source = 0; source < modSourceCount; ++source)
        sources.push_back (source);
    // Unknown sources need a readable pointer as well, since the loop below follows each one
    // without a test.
    for (unsigned source : { 25u, 1000u, ~0u })
        sources.push_back (source);

    // Sized in full before any pointer is taken: modSourcePointer is handed an element of this
    // vector, and growing the vector later could move the elements away from under a pointer.
    std::vector<float> blockValues (sources.size());
    std::vector<const float*> pointers;
    // The LFO is passed by address here, so the pointer sees its later values; voice, in and lfo
    // must outlive the pointers.
    for (size_t k = 0; k < sources.size(); ++k)
        pointers.push_back (modSourcePointer (sources[k], voice, &lfo, in, blockValues[k]));

    // Velocity, note, channel pressure and mod wheel keep the values they had when the pointers
    // were made. The match is shown only for that case, not for a change of those four within a
    // block.
    for (int step = 0; step < 3; ++step)
    {
        // Everything that moves within a block moves.
        lfo = -0.4f + 0.3f * (float) step;
        voice.steppedNoise = 0.1f * (float) step - 0.2f;
        voice.smoothNoise = 0.05f * (float) step;
        voice.pitchLevel = 1.0f - 0.3f * (float) step;
        voice.filterEnv.level = 0.25f * (float) step;
        voice.ampA.level = 0.9f - 0.2f * (float) step;
        in.pitchBend = -0.5f + 0.5f * (float) step;
        in.globalLfo = 0.7f - 0.6f * (float) step;
        in.macroM = 0.1f * (float) step;
        for (size_t k = 0; k < sources.size(); ++k)
            EXPECT_EQ (*pointers[k], modSourceValue (sources[k], voice, lfo, in)) << "source " << sources[k] << " step " << step;
    }
}

TEST (ModSource, CombinedSourcesAddBeforeTheirLimits)
{
    LayerVoice voice;
    voice.velocity = 0.3f;
    voice.note = 30;
    ModulationInputs in;
    in.channelPressure = 0.2f;
    in.modWheel = 0.1f;

    // 0.3 + 0.2, below the cap, so this shows the plain sum. The keyboard check further down is
    // (30 - 60) / 60.
    EXPECT_FLOAT_EQ (modSourceValue (modSourceVelPressure, voice, 0.0f, in), 0.5f);
    EXPECT_FLOAT_EQ (modSourceValue (modSourceModWheelPressure, voice, 0.0f, in), 0.3f);
    EXPECT_FLOAT_EQ (modSourceValue (modSourceKeyboard, voice, 0.0f, in), -0.5f);

    // -0.8 + 0.2 = -0.6, held to 0. The limit applies to the sum, not to the wheel alone.
    in.modWheel = -0.8f; // clamped below as well
    EXPECT_EQ (modSourceValue (modSourceModWheelPressure, voice, 0.0f, in), 0.0f);
    EXPECT_EQ (modSourceValue (modSourcePatchSelect, voice, 0.0f, ModulationInputs {}), 0.0f);
}

TEST (Modulation, PerSampleStepsDoNotAllocate)
{
    // Everything is set up before the guarded block, so only the per-sample steps are watched for
    // allocations.
    LayerVoice voice;
    startEnvelope (voice.ampA);
    startPitchEnvelope (voice.pitchLevel, voice.pitchDone);
    double evoPhase = 0.0, modPhase = 0.0;
    const ModulationInputs in;
    float sum = 0.0f;

    EXPECT_NO_ALLOCATION ({
        for (int n = 0; n < 4096; ++n)
        {
            // The mode changes on each sample, which takes the envelope through different branches
            // while the guard is on.
            sum += stepEnvelope (voice.ampA, 0.01f, 0.5f, 0.999f, 0.99f, 1.0f / 44100.0f, n % 3);
            sum += stepPitchEnvelope (voice.pitchLevel, voice.pitchDone, 0.999f);
            // n % 9 runs through the eight periodic shapes and the noise, and n % 26 below through
            // the 25 sources and one number past them.
            const auto lfo = stepVoiceGenerators (voice, evoPhase, modPhase, n % 9, 0.5,
                                                  tempoSyncedRate (9, 1.0, 120.0f), 3.0, 44100.0);
            sum += lfo.evo + modSourceValue ((unsigned) (n % 26), voice, lfo.modulation, in);
        }
    });
    // Using the sum keeps the calls from being dropped as dead code, and one NaN or infinity in
    // any step would show here.
    EXPECT_TRUE (std::isfinite (sum));
}
