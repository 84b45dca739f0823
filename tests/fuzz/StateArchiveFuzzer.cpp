// libFuzzer target for the state archive reader: every input becomes a host-state blob handed
// to a processor at a fixed baseline. Besides crashes it checks the reader's promises: a
// refused blob changes nothing, an accepted one leaves every value in range and can be
// written and read again.
//
// One processor serves the whole run: building one (220 parameters and their tree) costs far
// more than reading most inputs, so after an input that changed something the processor is
// put back to the baseline field by field, and the reset is checked against the baseline.
//
// The first byte of an input picks what the rest is (modulo 3): 0 the whole archive, 1 the
// text of "state.xml", 2 a wavetable file for slot 0. The last two are wrapped into a stored
// archive here, so mutations reach the XML parser and the audio decoders instead of mostly
// breaking the ZIP layout. A wavetable file whose header claims far more samples than it
// holds is skipped (see claimsFarMoreThanItHolds).
//
// With MORVEX_FUZZ_WRITE_SEEDS=<folder> in the environment the binary writes a few valid
// inputs of each kind into that folder and exits, so the corpus starts from real states.

#include "ArchiveEntries.h"
#include "FuzzSupport.h"
#include "MorvexAudioProcessor.h"
#include "StateSnapshot.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
using fuzz_support::check;
using fuzz_support::encodeFile;

juce::MemoryBlock encodeWav (int samples, int channels, int seed)
{
    juce::WavAudioFormat wav;
    return encodeFile (wav, samples, channels, 16, seed);
}

using state_testing::Snapshot;
using testing_support::Entries;
using testing_support::entriesOf;
using testing_support::findEntry;
using testing_support::textBytes;

bool within (float v, const juce::NormalisableRange<float>& r) { return std::isfinite (v) && v >= r.start && v <= r.end; }

void checkAcceptedState (MorvexAudioProcessor& p, const Snapshot& before)
{
    for (auto* param : p.getParameters())
        check (std::isfinite (param->getValue()) && param->getValue() >= 0.0f && param->getValue() <= 1.0f,
               "parameter outside 0..1");

    for (int k = 0; k < 4; ++k)
    {
        const auto& s = p.getSound (k);
        for (int i = 0; i < morvex::numSoundValues; ++i)
        {
            const float v = s.values[(size_t) i];
            if (auto* param = p.apvts.getParameter (morvex::soundValueIds[i]))
                check (within (v, param->getNormalisableRange()) || v == before.sounds[(size_t) k].values[(size_t) i],
                       "Sound value outside its range");
            else
                check (std::isfinite (v), "Sound value not finite");
        }
        for (int i = 0; i < 32; ++i)
            check (within (s.curveA[(size_t) i], { 0.0f, 1.0f }) && within (s.curveB[(size_t) i], { 0.0f, 1.0f }),
                   "curve point outside 0..1");
        check (s.lowKey >= 0 && s.lowKey <= 127 && s.highKey >= 0 && s.highKey <= 127, "key outside 0..127");
        check (std::isfinite (s.layerGain), "layer gain not finite");
    }
    check (p.getEditSound() >= 0 && p.getEditSound() <= 3, "edit Sound outside 0..3");
    check (p.activeSlot.load() == 0 || p.activeSlot.load() == 1, "active slot outside 0..1");
    check (! p.restoringState.load(), "restoring flag left set");

    for (int n = 0; n < MorvexAudioProcessor::numSlots; ++n)
    {
        auto& slot = p.getSlot (n);
        const juce::ScopedLock sl (slot.lock);
        const auto& old = before.slots[(size_t) n];
        if (old.loaded)
            check (slot.loaded, "a loaded slot was emptied");
        if (slot.loaded && slot.fileData != old.fileData)
        {
            check (slot.frameCount > 0 && slot.cycleSize >= 16, "slot loaded without frames");
            check (! slot.fileName.containsAnyOf ("/\\"), "slot file name holds a path");
        }
    }
}

// The processor every input starts from (one small wavetable in slot 0, so that keeping a
// slot is observable), with a copy of everything a read may change, to put it back.
struct Baseline
{
    Baseline()
    {
        const auto wavetable = encodeWav (128, 1, 0);
        processor.loadSlotFromMemory (wavetable, "base.wav", 64, 0);
        processor.presetName = "base";
        // Read once, so the starting point is one a read leaves (the Sounds initialised).
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        juce::MemoryInputStream in (state, false);
        check (processor.readStateArchive (in, true), "the baseline state was refused");

        for (auto* param : processor.getParameters())
            parameters.push_back (param->getValue());
        for (int n = 0; n < MorvexAudioProcessor::numSlots; ++n)
            fuzz_support::copySlot (processor.getSlot (n), slots[(size_t) n]);
        sounds = processor.sounds;
        snapshot = std::make_unique<Snapshot> (processor);
    }

    // Puts back what an accepted read may have changed; costs little when it changed little.
    void restore()
    {
        auto& p = processor;
        fuzz_support::restoreParameters (p, parameters);
        {
            const juce::ScopedLock sl (p.soundsLock);
            p.sounds = sounds;
            p.editSound.exchange (snapshot->editSound);
        }
        for (int i = 0; i < 32; ++i)
        {
            p.evoCurveA[(size_t) i].exchange (snapshot->curves[(size_t) i].first);
            p.evoCurveB[(size_t) i].exchange (snapshot->curves[(size_t) i].second);
        }
        p.activeSlot.exchange (snapshot->activeSlot);
        p.soundsInitialised = snapshot->soundsInitialised;
        p.sampleFolder = snapshot->folders[0];
        p.presetFolder = snapshot->folders[1];
        p.presetName = snapshot->folders[2];
        for (int n = 0; n < MorvexAudioProcessor::numSlots; ++n)
            fuzz_support::copySlot (slots[(size_t) n], p.getSlot (n));

        check (Snapshot (p) == *snapshot, "the processor did not return to the baseline");
    }

    MorvexAudioProcessor processor;
    std::vector<float> parameters;
    std::array<WavetableSlot, MorvexAudioProcessor::numSlots> slots;
    std::array<SoundParams, morvex::numSounds> sounds;
    std::unique_ptr<Snapshot> snapshot;
};

// A digest of everything a snapshot holds.
std::uint64_t digestOf (const Snapshot& s)
{
    fuzz_support::Digest d;
    d.bytes (s.parameters.data(), s.parameters.size() * sizeof (float));
    for (const auto& sound : s.sounds)
    {
        d.bytes (sound.values.data(), sound.values.size() * sizeof (float));
        d.bytes (sound.curveA.data(), sound.curveA.size() * sizeof (float));
        d.bytes (sound.curveB.data(), sound.curveB.size() * sizeof (float));
        d.value (sound.enabled);
        d.value (sound.lowKey);
        d.value (sound.highKey);
        d.value (sound.layerGain);
    }
    for (const auto& slot : s.slots)
        d.slot (slot);
    d.pairs (s.curves);
    d.texts (s.folders);
    d.value (s.editSound);
    d.value (s.activeSlot);
    d.value (s.soundsInitialised);
    return d.h;
}

enum InputKind : std::uint8_t { wholeArchive = 0, stateXmlText = 1, slotFile = 2 };

// Stored without compression, so mutations reach the XML and the decoders.
juce::MemoryBlock storedArchive (const Entries& entries) { return testing_support::zipOf (entries, 0); }

juce::MemoryBlock blobFromInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    const juce::MemoryBlock payload (data + 1, size - 1);
    switch (data[0] % 3)
    {
        case stateXmlText:
            return storedArchive ({ { "state.xml", payload } });
        case slotFile:
            return storedArchive ({ { "S0/fuzz.wav", payload },
                                    { "state.xml", textBytes ("<MorvexState slotCycle0=\"32\"/>") } });
        default:
            return payload;
    }
}

} // namespace

int fuzz_support::writeSeeds (const juce::File& folder)
{
    fuzz_support::SeedWriter seeds (folder);
    auto saveAs = [&seeds] (InputKind kind, const juce::MemoryBlock& b) { seeds.save (kind, b); };
    auto save = [&] (const juce::MemoryBlock& b) { saveAs (wholeArchive, b); };

    auto stateXmlBytes = [] (const juce::MemoryBlock& archive)
    {
        auto entries = entriesOf (archive);
        const auto* e = findEntry (entries, "state.xml");
        return e != nullptr ? e->bytes : juce::MemoryBlock();
    };

    {
        MorvexAudioProcessor p;
        juce::MemoryBlock b;
        p.getStateInformation (b);
        save (b);
    }
    {
        MorvexAudioProcessor p;
        p.loadSlotFromMemory (encodeWav (256, 2, 1), "pad.wav", 128, 1);
        p.loadSlotFromMemory (encodeWav (64, 1, 2), "", 16, 6);
        p.setEditSound (2);
        p.sampleFolder = "/samples";
        p.presetFolder = "/presets";
        p.presetName = "Seed";
        juce::MemoryBlock host, preset;
        p.getStateInformation (host);
        p.writeStateArchive (preset, false);
        save (host);
        save (preset);
        save (storedArchive (entriesOf (host))); // taken apart and stored again uncompressed
    }

    // A small hand-made state, stored, with two slot entries.
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<MorvexState version=\"2\" activeSlot=\"1\" presetName=\"x\" slotFile1=\"a.wav\" slotCycle1=\"32\">"
                             "<Parameters><PARAM id=\"fxMix\" value=\"0.5\"/><PARAM id=\"attack\" value=\"1.5\"/>"
                             "<PARAM id=\"evoPoint_03\" value=\"0.25\"/></Parameters>"
                             "<SOUNDS editSound=\"1\"><SOUND index=\"1\" enabled=\"1\" lowKey=\"20\" highKey=\"90\" "
                             "layerGain=\"0.5\" attack=\"0.5\" grit=\"0.25\" curveA=\"0.1,0.2,0.3\" curveB=\"1.0\"/>"
                             "<SOUND index=\"3\" oscAOn=\"0.0\"/></SOUNDS></MorvexState>";
    save (storedArchive ({ { "S1/a.wav", encodeWav (96, 1, 3) },
                           { "S4/b.wav", encodeWav (40, 1, 4) },
                           { "state.xml", textBytes (xml) } }));
    saveAs (stateXmlText, textBytes (xml));
    {
        MorvexAudioProcessor p;
        p.setEditSound (1);
        juce::MemoryBlock host;
        p.getStateInformation (host);
        saveAs (stateXmlText, stateXmlBytes (host));
    }

    for (const auto& file : fuzz_support::smallFileOfEachFormat())
        saveAs (slotFile, file);
    return seeds.count();
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Baseline baseline;
    auto& p = baseline.processor;

    if (size > 0 && data[0] % 3 == slotFile && fuzz_support::claimsFarMoreThanItHolds ({ data + 1, size - 1 }))
        return -1;
    const auto blob = blobFromInput (data, size);
    juce::MemoryInputStream in (blob, false);
    if (! p.readStateArchive (in, true))
    {
        check (Snapshot (p) == *baseline.snapshot, "a refused archive changed the instrument");
        return 0;
    }

    checkAcceptedState (p, *baseline.snapshot);

    // Whatever was accepted must survive being written and read again (into a processor kept
    // for that, since only the result matters there).
    static fuzz_support::CheckedStates checked;
    const auto accepted = digestOf (Snapshot (p));
    if (! checked.contains (accepted))
    {
        juce::MemoryBlock again;
        p.getStateInformation (again);
        static MorvexAudioProcessor q;
        juce::MemoryInputStream in2 (again, false);
        check (q.readStateArchive (in2, true), "a rewritten accepted state was refused");
        checked.add (accepted);
    }

    baseline.restore();
    return 0;
}
