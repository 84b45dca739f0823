// The lane helper cases, for the width the including file chose (after VoiceLanes.h). Each
// check compares the lanes with the scalar functions they stand for. The inputs are built
// inside the checks, so a file compiled for AVX2 runs none of its code at start-up.

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

template <typename T>
bool sameBits (T a, T b)
{
    if (std::isnan (a) && std::isnan (b))
        return true;
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Runs `lanes` on the inputs a vector at a time and compares each lane with `scalar`.
template <typename Lane, typename Scalar, typename LaneFunction, typename ScalarFunction>
void expectSameAsScalar (const std::vector<Scalar>& inputs, LaneFunction lanesFunction, ScalarFunction scalarFunction)
{
    for (size_t i = 0; i < inputs.size(); i += lanes::width)
    {
        Lane x {};
        for (int l = 0; l < lanes::width; ++l)
        {
            const Scalar v = inputs[std::min (i + (size_t) l, inputs.size() - 1)];
            if constexpr (std::is_same_v<Lane, lanes::Doubles>)
                x.set (l, v);
            else
                x[l] = v;
        }
        const auto y = lanesFunction (x);
        for (int l = 0; l < lanes::width; ++l)
        {
            const Scalar v = x[l];
            EXPECT_TRUE (sameBits<Scalar> (y[l], scalarFunction (v))) << "input " << v << ": " << y[l] << " in lanes, "
             << scalarFunction (v) << " scalar";
        }
    }
}

std::vector<float> floatInputs()
{
    return { -0.3f, -0.0f, 0.0f, 0.5f, -0.5f, 2.5f, -2.5f, 1.4999999f, 0.49999997f,
             -0.49999997f, 8388607.5f, 8388609.0f, 7.9e6f, 8.1e6f, -7.5f, 1e20f, -1e20f,
             kInf, -kInf, kNan, 30.0f, -30.0f, 40.0f, -40.0f, 12.3f, -12.3f, 0.999f, 1.0f };
}

std::vector<double> doubleInputs()
{
    return { 0.0, -0.0, 0.5, 1.0, 1.9999999999, -0.25, -1.0, 2147483646.5, -2147483646.5,
             3.0e9, -3.0e9, 1.0e300, -1.0e-300, (double) kInf, (double) -kInf, (double) kNan,
             0.9999999999999999, 7.25 };
}

// Phase sums: groups of four (and so of eight) that lie wholly in 0 .. 2, at the edges of
// the one-step wrap, and groups with one lane just outside.
std::vector<double> phaseSumInputs()
{
    return { -0.0, 0.0, 1.0, 1.9999999999999998, 0.9999999999999999,
             1.0000000000000002, 4.9e-324, 1.5, 0.25, 1.25, 1.0 - 1.0e-17, 1.0 + 1.0e-15,
             0.5, 2.0, 1.75, 0.0, 0.5, -4.9e-324, 1.75, 0.0 };
}

void checkRound()
{
    expectSameAsScalar<lanes::Floats> (floatInputs(), [] (lanes::Floats x) { return lanes::round (x); },
                                       [] (float x) { return std::round (x); });
}

void checkFloorsAndWraps()
{
    expectSameAsScalar<lanes::Doubles> (doubleInputs(), [] (lanes::Doubles x) { return lanes::floorOf (x); },
                                        [] (double x) { return morvex::floorFast (x); });
    for (const auto& inputs : { doubleInputs(), phaseSumInputs() })
        expectSameAsScalar<lanes::Doubles> (inputs, [] (lanes::Doubles x) { return lanes::wrapPhase (x); },
                                            [] (double x) { return morvex::wrapPhase (x); });
    expectSameAsScalar<lanes::Floats> (floatInputs(), [] (lanes::Floats x) { return lanes::wrapUnit (x); },
                                       [] (float x) { return morvex::wrapUnit (x); });
}

void checkExp2AndClamp()
{
    expectSameAsScalar<lanes::Floats> (floatInputs(), [] (lanes::Floats x) { return lanes::fastExp2 (x); },
                                       [] (float x) { return fastExp2 (x); });
    expectSameAsScalar<lanes::Floats> (floatInputs(), [] (lanes::Floats x) { return lanes::clampUnit (x); },
                                       [] (float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; });
}

void checkEnvelopeStep()
{
    // Every stage (and a bad one) with levels around the switching points, every mode; the
    // second decay coefficient is so close to 1 that a decay above the threshold stops moving.
    const EnvelopeBlockValues block = EnvelopeBlockValues::make (0.01f, 0.6f, 1.0f / 48000.0f);
    const float release = 0.99f;
    const float levels[] = { 0.0f, 0.00005f, 0.6f, 0.60009f, 0.6002f, 0.99999f, 1.0f, kNan };
    for (float decay : { 0.999f, 0.99999994f })
        for (int mode : { (int) envelopeModeNormal, (int) envelopeModeFinish, (int) envelopeModeRepeat, 7 })
            for (int stage = -1; stage <= 5; ++stage)
                for (float level : levels)
                {
                    lanes::EnvelopeConstants k;
                    k.attackStep = lanes::splat (block.attackStep);
                    k.sustain = lanes::splat (block.sustain);
                    k.decay = lanes::splat (decay);
                    k.release = lanes::splat (release);
                    lanes::Ints stages = lanes::splat (stage);
                    lanes::Floats laneLevels = lanes::splat (level);
                    const lanes::Ints step { -1, 0, -1, -1 };
                    lanes::stepEnvelope (stages, laneLevels, k, step, mode);

                    int scalarStage = stage;
                    const float scalarLevel = stepEnvelopeBy (level, scalarStage, block, decay, release, mode);
                    SCOPED_TRACE (testing::Message() << "decay " << decay << " mode " << mode << " stage " << stage << " level " << level);
                    EXPECT_EQ (stages[0], scalarStage);
                    EXPECT_TRUE (sameBits (laneLevels[0], scalarLevel)) << laneLevels[0] << " vs " << scalarLevel;
                    EXPECT_EQ (stages[1], stage) << "a lane that does not step keeps its stage";
                    EXPECT_TRUE (sameBits (laneLevels[1], level));
                }
}
