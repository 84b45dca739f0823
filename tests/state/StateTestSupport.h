/*
 * Gives the state tests their shared steps: fetch a processor's archive, swap its state.xml, read
 * it back, and compare the result with a snapshot. A typical path is hostState, entriesOf, an
 * edit, zipOf and readArchive. The wavetable files are computed from a length and a seed, so a
 * test can build the expected bytes again instead of keeping them.
 */
#pragma once

// Helpers for the state tests: taking archives apart and putting them back together, and
// checks against a snapshot of everything a restore may change.

#include <gtest/gtest.h>

#include "MorvexAudioProcessor.h"
#include "ArchiveEntries.h"
#include "StateSnapshot.h"
#include "TestWavetables.h"

#include <utility>
#include <vector>

namespace state_testing
{
using testing_support::Entries;
using testing_support::Entry;
using testing_support::entriesOf;
using testing_support::findEntry;
using testing_support::stateXmlOf;
using testing_support::textBytes;
using testing_support::zipOf;

// Replaces the bytes in place, so the entry keeps its position. If there is no such entry the test
// fails, but the caller carries on, as ASSERT returns only from this function.
inline void setStateXml (Entries& entries, const juce::XmlElement& xml)
{
    auto* e = findEntry (entries, "state.xml");
    ASSERT_NE (e, nullptr);
    e->bytes = textBytes (xml.toString());
}

inline bool readArchive (MorvexAudioProcessor& p, const juce::MemoryBlock& archive, bool includeFolders = true)
{
    // Passing false makes the stream read the caller's block without copying it; the block
    // outlives the stream, which ends with this call.
    juce::MemoryInputStream in (archive, false);
    return p.readStateArchive (in, includeFolders);
}

inline juce::MemoryBlock hostState (MorvexAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// A mono file of the given length, a different ramp per seed so files can be told apart.
inline juce::MemoryBlock wavetableFile (int samples, int seed,
                                        testing_support::AudioFileKind kind = testing_support::AudioFileKind::wav)
{
    std::vector<float> data ((size_t) samples);
    // A sine of amplitude 0.5 whose speed grows with the seed; adding 1 keeps seed 0 from being
    // silent. With seed 1, sample 1000 is sin (2) * 0.5, about 0.455.
    for (int i = 0; i < samples; ++i)
        data[(size_t) i] = (float) std::sin (0.001 * (seed + 1) * i) * 0.5f;
    return testing_support::encodeAudio ({ data }, kind);
}

// Checks the same fields as sameSound, but one by one, so a failure shows which field differs. A
// new field belongs in both.
inline void expectSameSound (const SoundParams& a, const SoundParams& b)
{
    EXPECT_EQ (a.values, b.values);
    EXPECT_EQ (a.curveA, b.curveA);
    EXPECT_EQ (a.curveB, b.curveB);
    EXPECT_EQ (a.enabled, b.enabled);
    EXPECT_EQ (a.lowKey, b.lowKey);
    EXPECT_EQ (a.highKey, b.highKey);
    EXPECT_EQ (a.layerGain, b.layerGain);
}

inline void expectUnchanged (const Snapshot& before, MorvexAudioProcessor& p)
{
    const Snapshot after (p);
    EXPECT_EQ (before.parameters, after.parameters);
    for (size_t k = 0; k < before.sounds.size(); ++k)
        expectSameSound (before.sounds[k], after.sounds[k]);
    for (size_t n = 0; n < before.slots.size(); ++n)
        EXPECT_TRUE (before.slots[n] == after.slots[n]) << "slot " << n;
    EXPECT_EQ (before.curves, after.curves);
    EXPECT_EQ (before.folders, after.folders);
    EXPECT_EQ (before.editSound, after.editSound);
    EXPECT_EQ (before.activeSlot, after.activeSlot);
    EXPECT_EQ (before.soundsInitialised, after.soundsInitialised);
    // The flag isn't part of the snapshot; a refused read must leave it down too.
    EXPECT_FALSE (p.restoringState.load());
}

inline float parameterValue (MorvexAudioProcessor& p, const juce::String& id)
{
    auto* v = p.apvts.getRawParameterValue (id);
    // NaN equals nothing, so an unknown ID fails the comparison instead of crashing the test.
    return v != nullptr ? v->load() : std::numeric_limits<float>::quiet_NaN();
}

inline void setParameter (MorvexAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* param = p.apvts.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    // Takes the plain value, such as a width of 1800, and converts it to the 0 to 1 range that the
    // parameter expects.
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}
} // namespace state_testing
