#pragma once

// Held notes through both instruments' envelopes: the sample rates, decays and sustains at
// which single-precision decays used to stop short of their end, the times the envelope
// formulas give, and a harness run that watches the oscillator A amplitude envelope.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>

namespace testing_support
{
struct EnvelopeCase
{
    double sampleRate;
    float decay, sustain;
};

inline std::ostream& operator<< (std::ostream& os, const EnvelopeCase& c)
{
    return os << c.sampleRate << " Hz, decay " << c.decay << " s, sustain " << c.sustain;
}

// 44.1, 48 and 96 kHz, decays of 0.3 s and 1 s, sustains of 0.5 and 0.8.
inline const EnvelopeCase envelopeCases[] = {
    { 44100.0, 0.3f, 0.5f }, { 44100.0, 0.3f, 0.8f }, { 44100.0, 1.0f, 0.5f }, { 44100.0, 1.0f, 0.8f },
    { 48000.0, 0.3f, 0.5f }, { 48000.0, 0.3f, 0.8f }, { 48000.0, 1.0f, 0.5f }, { 48000.0, 1.0f, 0.8f },
    { 96000.0, 0.3f, 0.5f }, { 96000.0, 0.3f, 0.8f }, { 96000.0, 1.0f, 0.5f }, { 96000.0, 1.0f, 0.8f },
};

// Seconds a decay or release of `time` (e^-5 of the way in that time) takes from `from` to
// within 0.0001 of `to`, where the stage ends.
inline double settleSeconds (float from, float to, float time)
{
    return time / 5.0 * std::log ((from - to) / 0.0001);
}

// Attack, release and margin of the held-note runs.
constexpr float heldAttack = 0.01f, heldRelease = 0.1f;
constexpr double heldMargin = 0.02;

// Seconds from note-on until the decay of a case has ended (plus the margin).
inline double decayEndSeconds (const EnvelopeCase& c)
{
    return heldAttack + settleSeconds (1.0f, c.sustain, c.decay) + heldMargin;
}

// Seconds a release from full level takes to end (plus the margin).
inline double releaseEndSeconds()
{
    return settleSeconds (1.0f, 0.0f, heldRelease) + heldMargin;
}

// Both amplitude envelopes of a harness's instrument at the case's times; the other
// envelopes keep their defaults.
template <typename Harness>
void setHeldEnvelopes (Harness& h, const EnvelopeCase& c)
{
    for (const char* suffix : { "", "2" })
    {
        h.set (("attack" + std::string (suffix)).c_str(), heldAttack);
        h.set (("decay" + std::string (suffix)).c_str(), c.decay);
        h.set (("sustain" + std::string (suffix)).c_str(), c.sustain);
        h.set (("release" + std::string (suffix)).c_str(), heldRelease);
    }
}

// Renders blocks until `seconds` have passed, calling watch (voice 0) after each.
template <typename Harness, typename Watch>
void renderWatching (Harness& h, double seconds, Watch watch)
{
    const int blocks = (int) std::ceil (seconds * h.sampleRate / h.blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        h.renderBlock();
        watch (h.processor.getVoice (0));
    }
}

// Notes held through a Normal decay reach the sustain stage at the sustain level, and moving
// the sustain then moves them at once. `h` runs at the case's rate with a sine loaded and the
// case's envelopes set; voice 0 plays the first note.
template <typename Harness>
void expectHeldNotesReachSustain (Harness& h, const EnvelopeCase& c, std::initializer_list<int> notes)
{
    SCOPED_TRACE (testing::Message() << c);
    for (int note : notes)
        h.noteOn (note);
    h.render (decayEndSeconds (c), false);

    const auto* sustain = h.processor.apvts.getRawParameterValue ("sustain");
    for (int v = 0; v < (int) notes.size(); ++v)
    {
        const auto& voice = h.processor.getVoice (v);
        ASSERT_TRUE (voice.active) << "voice " << v;
        EXPECT_EQ (voice.ampA.stage, 3) << "voice " << v;
        EXPECT_EQ (voice.ampB.stage, 3) << "voice " << v;
        EXPECT_EQ (voice.ampA.level, sustain->load()) << "voice " << v;
    }

    h.set ("sustain", 0.3f);
    h.renderBlock();
    EXPECT_EQ (h.processor.getVoice (0).ampA.level, sustain->load());
    EXPECT_NEAR (h.processor.getVoice (0).ampA.level, 0.3f, 1.0e-6f);
}

} // namespace testing_support
