// libFuzzer target for Quandrel's host-state reader (setStateInformation): every input becomes
// a blob handed to one processor that lives for the whole run. Besides crashes it checks the
// reader's promises: a refused blob changes nothing, an accepted one leaves every value in
// range, never empties a slot, and can be written and read again to the same instrument.
// After an accepted input the processor is put back to the baseline field by field (reading
// the baseline state again would decode both its wavetables each time), and the reset is
// checked against the baseline; a refused one changed nothing, which is checked anyway.
//
// The first byte of an input picks what the rest is (modulo 4): 0 the whole blob, 1 the text
// of "state.xml", 2 a wavetable file for slot A, 3 the text of an older binary-XML state. The
// last three are wrapped here (a stored archive, or the "VC2!" header), so mutations reach
// the XML checker, the parser and the audio decoders instead of mostly breaking the framing.
// A wavetable file whose header claims far more samples than it holds is skipped (see
// claimsFarMoreThanItHolds).
//
// With MORVEX_FUZZ_WRITE_SEEDS=<folder> in the environment the binary writes a few valid
// inputs of each kind into that folder and exits, so the corpus starts from real states.

#include "ArchiveEntries.h"
#include "FuzzSupport.h"
#include "ParameterHelpers.h"
#include "QuandrelStateSnapshot.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using fuzz_support::check;
using fuzz_support::encodeFile;
using quandrel_state_testing::Snapshot;
using testing_support::entriesOf;
using testing_support::textBytes;

juce::MemoryBlock encodeWav (int samples, int channels, int seed)
{
    juce::WavAudioFormat wav;
    return encodeFile (wav, samples, channels, 16, seed);
}

// The instrument every input starts from: both slots loaded, so that keeping a slot is
// observable, a few values off their defaults and the host strings set; read once from its
// own state, so it is a state a read leaves. Holds copies of what a read may change, to put
// them back.
struct Baseline
{
    Baseline()
    {
        {
            TranswaveAudioProcessor p;
            p.loadSlotFromMemory (encodeWav (128, 1, 0), "base.wav", 64, 0);
            p.loadSlotFromMemory (encodeWav (96, 2, 1), "base2.wav", 32, 1);
            if (auto* attack = p.apvts.getParameter ("attack"))
                attack->setValueNotifyingHost (0.25f);
            p.setEvoPoint (5, 0.75f, false);
            p.activeSlot = 1;
            p.sampleFolder = "/base/samples";
            p.presetFolder = "/base/presets";
            p.presetName = "base";
            p.getStateInformation (blob);
        }
        check (processor.restoreHostState (blob.getData(), blob.getSize()), "the baseline state was refused");
        for (auto* param : processor.getParameters())
            parameters.push_back (param->getValue());
        for (int n = 0; n < TranswaveAudioProcessor::numSlots; ++n)
            fuzz_support::copySlot (processor.slots[(size_t) n], slots[(size_t) n]);
        snapshot = std::make_unique<Snapshot> (processor);
    }

    // Puts back what an accepted read may have changed; costs little when it changed little.
    void restore()
    {
        auto& p = processor;
        fuzz_support::restoreParameters (p, parameters);
        for (int i = 0; i < TranswaveAudioProcessor::numEvoPoints; ++i)
        {
            p.evoCurveA[(size_t) i].exchange (snapshot->curves[(size_t) i].first);
            p.evoCurveB[(size_t) i].exchange (snapshot->curves[(size_t) i].second);
        }
        p.activeSlot.exchange (snapshot->activeSlot);
        p.sampleFolder = snapshot->folders[0];
        p.presetFolder = snapshot->folders[1];
        p.presetName = snapshot->folders[2];
        for (int n = 0; n < TranswaveAudioProcessor::numSlots; ++n)
            fuzz_support::copySlot (slots[(size_t) n], p.slots[(size_t) n]);
        check (Snapshot (p) == *snapshot, "the processor did not return to the baseline");
    }

    juce::MemoryBlock blob;
    TranswaveAudioProcessor processor;
    std::vector<float> parameters;
    std::array<WavetableSlot, TranswaveAudioProcessor::numSlots> slots;
    std::unique_ptr<Snapshot> snapshot;
};

// A digest of everything a snapshot holds.
std::uint64_t digestOf (const Snapshot& s)
{
    fuzz_support::Digest d;
    d.bytes (s.parameters.data(), s.parameters.size() * sizeof (float));
    for (const auto& slot : s.slots)
    {
        d.slot (slot);
        d.text (slot.displayName);
    }
    d.pairs (s.curves);
    d.texts (s.folders);
    d.value (s.activeSlot);
    return d.h;
}

bool within (float v, const juce::NormalisableRange<float>& r) { return std::isfinite (v) && v >= r.start && v <= r.end; }

void checkAcceptedState (TranswaveAudioProcessor& p, const Snapshot& before)
{
    for (auto* param : p.getParameters())
        check (std::isfinite (param->getValue()) && param->getValue() >= 0.0f && param->getValue() <= 1.0f,
               "parameter outside 0..1");
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            check (within (p.apvts.getRawParameterValue (ranged->paramID)->load(), ranged->getNormalisableRange()),
                   "raw parameter value outside its range");

    for (int i = 0; i < TranswaveAudioProcessor::numEvoPoints; ++i)
    {
        check (p.evoCurveA[(size_t) i].load() == p.apvts.getRawParameterValue (morvex::evoPointIdentifier (i, false))->load()
                   && p.evoCurveB[(size_t) i].load() == p.apvts.getRawParameterValue (morvex::evoPointIdentifier (i, true))->load(),
               "evo curve mirror differs from its parameter");
    }
    check (p.activeSlot.load() == 0 || p.activeSlot.load() == 1, "active slot outside 0..1");

    for (int n = 0; n < TranswaveAudioProcessor::numSlots; ++n)
    {
        auto& slot = p.slots[(size_t) n];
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

enum InputKind : std::uint8_t { wholeBlob = 0, stateXmlText = 1, slotFile = 2, binaryXmlText = 3 };

// Stored without compression, so mutations reach the XML and the decoders.
juce::MemoryBlock storedArchive (const testing_support::Entries& entries) { return testing_support::zipOf (entries, 0); }

juce::MemoryBlock binaryXmlBlock (const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getSize());
    out.write (text.getData(), text.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock blobFromInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    const juce::MemoryBlock payload (data + 1, size - 1);
    switch (data[0] % 4)
    {
        case stateXmlText:
            return storedArchive ({ { "state.xml", payload } });
        case slotFile:
            return storedArchive ({ { "state.xml", textBytes ("<QuandrelState cycleSizeA=\"32\"/>") },
                                    { "A/fuzz.wav", payload } });
        case binaryXmlText:
            return binaryXmlBlock (payload);
        default:
            return payload;
    }
}

} // namespace

int fuzz_support::writeSeeds (const juce::File& folder)
{
    fuzz_support::SeedWriter seeds (folder);
    auto saveAs = [&seeds] (InputKind kind, const juce::MemoryBlock& b) { seeds.save (kind, b); };

    {
        TranswaveAudioProcessor p;
        juce::MemoryBlock host;
        p.getStateInformation (host);
        saveAs (wholeBlob, host);
    }
    {
        TranswaveAudioProcessor p;
        p.loadSlotFromMemory (encodeWav (256, 2, 1), "pad.wav", 128, 0);
        p.loadSlotFromMemory (encodeWav (64, 1, 2), "", 16, 1);
        p.sampleFolder = "/samples";
        p.presetFolder = "/presets";
        p.presetName = "Seed";
        juce::MemoryBlock host, preset;
        p.getStateInformation (host);
        p.writeStateArchive (preset, false);
        saveAs (wholeBlob, host);
        saveAs (wholeBlob, preset);
        saveAs (wholeBlob, storedArchive (entriesOf (host)));
        for (auto& e : entriesOf (host))
            if (e.name == "state.xml")
                saveAs (stateXmlText, e.bytes);
    }

    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<QuandrelState activeSlot=\"1\" fileNameA=\"a.wav\" cycleSizeA=\"32\" fileNameB=\"\" "
                             "cycleSizeB=\"2048\" sampleFolder=\"/s\" presetFolder=\"/p\" presetName=\"x\">"
                             "<Parameters><PARAM id=\"gain\" value=\"0.5\"/><PARAM id=\"attack\" value=\"1.5\"/>"
                             "<PARAM id=\"evoPoint_03\" value=\"0.25\"/><PARAM id=\"cycleSizeB\" value=\"512\"/>"
                             "</Parameters></QuandrelState>";
    saveAs (wholeBlob, storedArchive ({ { "state.xml", textBytes (xml) },
                                        { "A/a.wav", encodeWav (96, 1, 3) },
                                        { "B/sub/b.wav", encodeWav (40, 1, 4) } }));
    saveAs (stateXmlText, textBytes (xml));

    // Older binary-XML states, with paths that exist nowhere.
    const juce::String older = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<Anything activeSlot=\"0\" sampleFolder=\"/s\" presetFolder=\"/p\" presetName=\"old\" "
                               "pathA=\"/nowhere/a.wav\" cycleSizeA=\"64\" pathB=\"\" cycleSizeB=\"128\">"
                               "<Parameters><PARAM id=\"release\" value=\"2\"/></Parameters></Anything>";
    saveAs (binaryXmlText, textBytes (older));
    saveAs (wholeBlob, binaryXmlBlock (textBytes (older)));

    for (const auto& file : fuzz_support::smallFileOfEachFormat())
        saveAs (slotFile, file);
    return seeds.count();
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Baseline baseline;
    auto& p = baseline.processor;
    const auto& before = *baseline.snapshot;

    if (size > 0 && data[0] % 4 == slotFile && fuzz_support::claimsFarMoreThanItHolds ({ data + 1, size - 1 }))
        return -1;
    const auto blob = blobFromInput (data, size);
    if (! p.restoreHostState (blob.getData(), blob.getSize()))
    {
        check (Snapshot (p) == before, "a refused state changed the instrument");
        return 0;
    }

    checkAcceptedState (p, before);

    // Whatever was accepted must survive being written and read again, to the same instrument
    // (into a processor kept for that; it holds both slots, so every field is replaced). Done
    // once for each state reached.
    static fuzz_support::CheckedStates checked;
    const auto digest = digestOf (Snapshot (p));
    if (! checked.contains (digest))
    {
        juce::MemoryBlock again;
        p.getStateInformation (again);
        static TranswaveAudioProcessor q;
        check (q.restoreHostState (again.getData(), again.getSize()), "a rewritten accepted state was refused");
        const Snapshot written (p), reread (q);
        check (reread.slots == written.slots, "a rewritten state restored other wavetables");
        check (reread.folders == written.folders && reread.activeSlot == written.activeSlot,
               "a rewritten state restored other attributes");
        for (size_t i = 0; i < written.parameters.size(); ++i)
            check (std::abs (reread.parameters[i] - written.parameters[i]) <= 1.0e-5f,
                   "a rewritten state restored other parameters");
        checked.add (digest);
    }

    baseline.restore();
    return 0;
}
