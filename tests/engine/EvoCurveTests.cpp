/*
 * Exercises the two 32-point curves, A and B, that the processor holds as atomics alongside one
 * parameter per point. The tests drive them from both ends: setEvoPoint must reach the parameter,
 * and a parameter change or a full sync must reach the point. They then read the curves back
 * through evoCurveValue in linear and stepped mode. The fixture snapshots the points of a fresh
 * processor, so after an edit a test can show that the other 63 points kept their values.
 */
#include <gtest/gtest.h>

#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"

#include <array>
#include <limits>

namespace
{
struct EvoCurveTest : ::testing::Test
{
    EvoCurveTest()
    {
        for (int i = 0; i < MorvexAudioProcessor::numEvoPoints; ++i)
        {
            initial[0][(size_t) i] = point (false, i);
            initial[1][(size_t) i] = point (true, i);
        }
    }

    MorvexAudioProcessor processor;
    // The points as constructed: the parameter defaults i / 31, snapped to the 0.001 interval.
    std::array<std::array<float, MorvexAudioProcessor::numEvoPoints>, 2> initial {};

    float point (bool curveB, int i) const { return (curveB ? processor.evoCurveB : processor.evoCurveA)[(size_t) i].load(); }

    float parameterValue (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // Takes the value in the parameter's own units; setValueNotifyingHost wants 0..1, hence the
    // conversion. ASSERT_NE returns from this helper only, so the calling test carries on after a
    // bad identifier.
    void setParameter (const juce::String& id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Every point of both curves other than the one named still holds its initial value.
    void expectUnchangedExcept (bool curveB, int index) const
    {
        // An index of -1 matches no point, so all 64 are compared.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < MorvexAudioProcessor::numEvoPoints; ++i)
                if (! ((c == 1) == curveB && i == index))
                    EXPECT_EQ (point (c == 1, i), initial[(size_t) c][(size_t) i]) << (c == 1 ? "B" : "A") << " point " << i;
    }
};
} // namespace

TEST_F (EvoCurveTest, StartsAsTheDefaultRamp)
{
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (initial[(size_t) c][0], 0.0f);
        EXPECT_EQ (initial[(size_t) c][31], 1.0f);
        for (int i = 0; i < MorvexAudioProcessor::numEvoPoints; ++i)
        {
            // Half the 0.001 interval: 1 / 31 = 0.03226 snaps to 0.032, off by 0.00026.
            EXPECT_NEAR (initial[(size_t) c][(size_t) i], (float) i / 31.0f, 0.0005f) << i;
            EXPECT_EQ (initial[(size_t) c][(size_t) i], parameterValue (morvex::evoPointIdentifier (i, c == 1)));
        }
    }
}

TEST_F (EvoCurveTest, SetEvoPointClampsIndexAndValueAndNotifiesTheParameter)
{
    struct Case { int index; float value; bool curveB; int storedAt; float stored; const char* parameter; };
    // Index and value are clamped separately: -3 lands on point 0 and 40 on 31, 2.0 becomes 1 and
    // -0.5 becomes 0. NaN must be stored as 0 and infinity as 1.
    const Case cases[] = {
        { -3, 2.0f, false, 0, 1.0f, "evoPoint_00" },
        { -3, 2.0f, true, 0, 1.0f, "evoPointB_00" },
        { 40, -0.5f, false, 31, 0.0f, "evoPoint_31" },
        { 40, -0.5f, true, 31, 0.0f, "evoPointB_31" },
        { 12, 0.25f, true, 12, 0.25f, "evoPointB_12" },
        { 5, std::numeric_limits<float>::quiet_NaN(), false, 5, 0.0f, "evoPoint_05" },
        { 6, std::numeric_limits<float>::infinity(), false, 6, 1.0f, "evoPoint_06" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        processor.setEvoPoint (c.index, c.value, c.curveB);
        EXPECT_FLOAT_EQ (point (c.curveB, c.storedAt), c.stored);
        EXPECT_FLOAT_EQ (parameterValue (c.parameter), c.stored);
        expectUnchangedExcept (c.curveB, c.storedAt);

        // Restore the ramp for the next case.
        processor.setEvoPoint (c.storedAt, initial[c.curveB ? 1 : 0][(size_t) c.storedAt], c.curveB);
    }
}

TEST_F (EvoCurveTest, ParameterChangesUpdateOnlyTheirOwnPoint)
{
    setParameter ("evoPointB_07", 0.9f);
    EXPECT_FLOAT_EQ (point (true, 7), 0.9f);
    expectUnchangedExcept (true, 7);

    setParameter ("evoPoint_31", 0.2f);
    EXPECT_FLOAT_EQ (point (false, 31), 0.2f);
    EXPECT_FLOAT_EQ (point (true, 31), 1.0f);
}

TEST_F (EvoCurveTest, UnknownOrOutOfRangeIdentifiersChangeNothing)
{
    // Called directly, since there is no parameter such as evoPointB_32 to send the change; 32 is
    // one past the last index, and evoTime is real but no curve point.
    for (const char* id : { "evoPoint_99", "evoPointB_32", "evoPoint_-1", "evoPointC_03", "evoTime", "evoPoint" })
        processor.parameterChanged (id, 0.5f);
    expectUnchangedExcept (false, -1);
}

TEST_F (EvoCurveTest, SyncReloadsEveryPointFromTheParameters)
{
    setParameter ("evoPoint_04", 0.6f);
    // -1 lies outside 0..1, so a point the sync skipped would stand out. Writing the atomics
    // directly leaves the parameters as they were.
    for (auto& p : processor.evoCurveA) p.store (-1.0f);
    for (auto& p : processor.evoCurveB) p.store (-1.0f);

    processor.syncEvoPointsFromParameters();
    EXPECT_FLOAT_EQ (point (false, 4), 0.6f);
    expectUnchangedExcept (false, 4);
}

TEST_F (EvoCurveTest, LinearLookupOfTheRampGivesItsPosition)
{
    for (float x : { 0.0f, 0.01f, 0.1f, 0.25f, 1.0f / 31.0f, 0.5f, 0.77f, 0.999f, 1.0f })
    {
        // Each point is at most 0.0005 off the ramp, and interpolating between two such points
        // adds no more.
        EXPECT_NEAR (processor.evoCurveValue (x, false), x, 0.0006f) << x;
        EXPECT_NEAR (processor.evoCurveValue (x, true), x, 0.0006f) << x;
    }
}

TEST_F (EvoCurveTest, SteppedLookupHoldsEachPointPerCurve)
{
    setParameter ("evoStepped", 1.0f);
    // Position times 31, rounded down, is the expected point: 0.999 gives 30.97, so 30; 0.5 gives
    // 15.5, so 15; just under 1 / 31 still gives 0.
    EXPECT_EQ (processor.evoCurveValue (0.999f, false), point (false, 30));
    EXPECT_NEAR (processor.evoCurveValue (0.999f, false), 30.0f / 31.0f, 0.0005f);
    EXPECT_EQ (processor.evoCurveValue (0.5f, false), point (false, 15));
    EXPECT_EQ (processor.evoCurveValue (1.0f / 31.0f - 1.0e-4f, false), point (false, 0));
    EXPECT_NEAR (processor.evoCurveValue (0.999f, true), 0.999f, 0.0006f); // curve B stays linear

    setParameter ("evoSteppedB", 1.0f);
    EXPECT_EQ (processor.evoCurveValue (0.999f, true), point (true, 30));

    // Without the stepped parameter the lookup is linear.
    processor.mainValues[MorvexAudioProcessor::pEvoStepped] = nullptr;
    EXPECT_NEAR (processor.evoCurveValue (0.999f, false), 0.999f, 0.0006f);
}

TEST_F (EvoCurveTest, PositionsOutsideTheCurveHoldItsEnds)
{
    // Ends other than 0 and 1 tell holding the end point apart from clamping the result.
    processor.setEvoPoint (0, 0.3f, false);
    processor.setEvoPoint (31, 0.6f, false);
    const float inf = std::numeric_limits<float>::infinity();

    for (bool stepped : { false, true })
    {
        setParameter ("evoStepped", stepped ? 1.0f : 0.0f);
        SCOPED_TRACE (stepped ? "stepped" : "linear");
        for (float x : { 1.0f, 1.0001f, 2.0f, 1.0e9f, inf })
            EXPECT_FLOAT_EQ (processor.evoCurveValue (x, false), 0.6f) << x;
        // NaN compares false with everything, yet must land on the low end with the negatives.
        for (float x : { -0.0001f, -1.0f, -1.0e9f, -inf, std::numeric_limits<float>::quiet_NaN() })
            EXPECT_FLOAT_EQ (processor.evoCurveValue (x, false), 0.3f) << x;
    }
}
