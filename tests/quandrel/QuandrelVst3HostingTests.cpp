// The built Quandrel VST3 module loaded through the framework's VST3 hosting, as a host loads
// it: a state that carries a wavetable makes it play, and a state saved through the VST3
// interface restores into a second instance.

#include "ArchiveEntries.h"
#include "ProcessorHarness.h"
#include "QuandrelStateSnapshot.h"
#include "TestWavetables.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The instances are prepared with this rate and block size and renderNote renders with the same
// two, so a block never exceeds what prepareToPlay announced.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
const char* const privateDataMarker = "JUCEPrivateData";

// The framework's hosted VST3 state: the component's and the controller's state blobs.
juce::MemoryBlock hostedState (const juce::MemoryBlock& componentState)
{
    // Only the component's blob is written, with no element for the controller. The text is
    // MemoryBlock's own Base64 form, which starts with the byte count, so it must be read back
    // with fromBase64Encoding and not with a standard decoder.
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

// Reverses hostedState. Unreadable XML or a missing IComponent element gives an empty block, which
// processorArchiveOf in turn answers with an empty archive.
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hosted)
{
    juce::MemoryBlock component;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize()))
        if (auto* e = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (e->getAllSubText());
    return component;
}

// The processor's archive at the start of a component state; the shell's private block
// (a zero, its data, the data's 64-bit length and the marker) follows it.
juce::MemoryBlock processorArchiveOf (const juce::MemoryBlock& component)
{
    const auto markerLength = std::strlen (privateDataMarker);
    const auto size = component.getSize();
    // The 16 bytes are the zero and the length, 8 each. With the 15-character marker, the smallest
    // block that can hold them is 31 bytes; this check also keeps the reads from the end below
    // inside the data.
    if (size < markerLength + 16)
        return {};
    const auto* bytes = static_cast<const char*> (component.getData());
    if (std::memcmp (bytes + size - markerLength, privateDataMarker, markerLength) != 0)
        return {};
    // The length is stored little-endian just before the marker, so the block is parsed from its
    // end: the archive's own size is recorded nowhere in it.
    const auto privateSize = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + size - markerLength - 8);
    if (privateSize + markerLength + 16 > size)
        return {};
    // What remains in front is the archive. For example, 1000 bytes with 40 bytes of private data
    // leave 1000 - 15 - 16 - 40 = 929.
    return { bytes, size - markerLength - 16 - privateSize };
}

// A Quandrel archive made here: slot A a one-frame sine, every other value at its default
// unless the caller changes it first.
juce::MemoryBlock archiveWithSine (TranswaveAudioProcessor& source)
{
    // One cycle of 2048 samples, loaded below with a frame size of 2048, gives exactly one frame.
    // The load changes the caller's processor too, so source still holds the sine when a test
    // compares against it later.
    const auto bytes = testing_support::encodeAudio ({ testing_support::sineCycle (2048) },
                                                     testing_support::AudioFileKind::wav, 24);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE (source.loadSlotFromMemory (bytes, "sine.wav", 2048, 0));
    juce::MemoryBlock archive;
    source.getStateInformation (archive);
    return archive;
}

class QuandrelVst3Hosting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bundle folder: <bundle>/Contents/<architecture>/<module>.
        const auto bundle = juce::File (QUANDREL_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
        // Confirms that three steps up really reached the bundle; a module path with another depth
        // stops the test here instead of failing the scan below.
        ASSERT_TRUE (bundle.getFileName().endsWith (".vst3")) << bundle.getFullPathName();
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());
        // The module's factory has two classes, but the controller isn't a plug-in of its own, so
        // the scan must give one description. The check also guards the access to types[0].
        ASSERT_EQ (types.size(), 1);
        // Copied, since the array owns its descriptions and deletes them when SetUp returns.
        description = *types[0];
        EXPECT_EQ (description.name, "Quandrel");
        EXPECT_TRUE (description.isInstrument);
    }

    // Returns null after recording a failure, so each caller asserts on the result before using
    // it. A non-null instance is already prepared to play.
    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);
        return instance;
    }

    // Renders about `seconds` with note 69 held from the first block; the left channel.
    static std::vector<float> renderNote (juce::AudioPluginInstance& instance, double seconds)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
        // The cast drops a partial block: 0.2 s is 18.75 blocks and renders 18 (9216 samples), 1.5
        // s renders 140 (71680 samples).
        for (int b = 0; b < (int) (seconds * sampleRate / blockSize); ++b)
        {
            buffer.clear();
            instance.processBlock (buffer, midi);
            // The note-on belongs to the first block only; left in the buffer, it would start the
            // note again in every block.
            midi.clear();
            for (int i = 0; i < blockSize; ++i)
                left.push_back (buffer.getSample (0, i));
        }
        return left;
    }

    // The largest absolute sample from index `from` on. It is 0 when `from` lies at or past the
    // end, so a "greater than" check fails on an empty render.
    static float peakOf (const std::vector<float>& samples, size_t from)
    {
        float p = 0.0f;
        for (size_t i = from; i < samples.size(); ++i)
            p = std::max (p, std::abs (samples[i]));
        return p;
    }

    // Declared before the format so that JUCE is initialised first and shut down last; members are
    // destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};
} // namespace

TEST_F (QuandrelVst3Hosting, AStateCarryingAWavetablePlaysNote69At440Hz)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    // Without a wavetable the instrument is silent.
    const auto silent = renderNote (*instance, 0.2);
    EXPECT_EQ (peakOf (silent, 0), 0.0f);

    TranswaveAudioProcessor source;
    // The archive goes in bare, without the shell's private block, so this also shows that a
    // component state consisting of the archive alone is accepted.
    const auto state = hostedState (archiveWithSine (source));
    instance->setStateInformation (state.getData(), (int) state.getSize());

    const auto left = renderNote (*instance, 1.5);
    // Half a second, 24000 samples, is skipped so that the note's start doesn't affect the
    // measurement; 47680 samples remain.
    const size_t settled = (size_t) sampleRate / 2;
    EXPECT_GT (peakOf (left, settled), 0.1f);
    EXPECT_NEAR (testing_support::frequencyOf (left, settled, left.size(), sampleRate), 440.0, 0.5);
    instance->releaseResources();
}

TEST_F (QuandrelVst3Hosting, AStateSavedThroughTheVst3InterfaceRestoresIntoASecondInstance)
{
    TranswaveAudioProcessor source;
    // The first pair is spelled out because the list's element type is deduced from it; the bare
    // braces after it carry no type. The values are in the parameters' own units and are
    // normalised below.
    for (const auto& [id, value] : { std::pair<const char*, float> { "attack", 0.02f }, { "filterFreq", 9000.0f },
                                     { "detune", 7.0f }, { "evoPointB_09", 0.25f }, { "cycleSizeB", 512.0f } })
    {
        auto* p = source.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    // Four frames of 512 samples with amplitudes 0.2, 0.4, 0.6 and 0.8, so no two frames are
    // alike.
    const auto tableB = testing_support::encodeAudio ({ testing_support::makeFrames (4, 512, [] (int f, double p) {
                                                           return (float) ((f + 1) * 0.2 * std::sin (6.283185307 * p));
                                                       }) },
                                                      testing_support::AudioFileKind::flac);
    ASSERT_TRUE (source.loadSlotFromMemory (tableB, "frames.flac", 512, 1));
    source.activeSlot = 1;
    source.sampleFolder = "/home/me/tables";
    source.presetFolder = "/home/me/presets";
    source.presetName = "Carried";
    // Must come after all the changes above, as it takes the archive that both instances are
    // given. It also loads slot A while slot B is active, and the active slot is still expected to
    // be 1 at the end.
    const auto archive = archiveWithSine (source);

    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    const auto given = hostedState (archive);
    first->setStateInformation (given.getData(), (int) given.getSize());

    // Saved through the VST3 interface: the processor's archive, then the shell's private block.
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    const auto component = componentStateOf (saved);
    const auto savedArchive = processorArchiveOf (component);
    ASSERT_FALSE (savedArchive.isEmpty()) << "no private block at the end of the component state";
    const auto entries = testing_support::entriesOf (savedArchive);
    // The entries come as the state, slot A, then slot B, although B was loaded first.
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].name, "state.xml");
    EXPECT_EQ (entries[1].name, "A/sine.wav");
    EXPECT_EQ (entries[2].name, "B/frames.flac");
    // The FLAC file must come back byte for byte, so the archive has to carry the file as given
    // and not a new encoding of it.
    EXPECT_EQ (entries[2].bytes, tableB);

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    // The second instance writes back everything the first was given.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    // The snapshot reads a TranswaveAudioProcessor, which a hosted instance doesn't expose, so the
    // second instance's archive is loaded into a plain processor for the comparison.
    TranswaveAudioProcessor restored;
    const auto restoredArchive = processorArchiveOf (componentStateOf (again));
    restored.setStateInformation (restoredArchive.getData(), (int) restoredArchive.getSize());
    const quandrel_state_testing::Snapshot expected (source), actual (restored);
    EXPECT_EQ (actual.parameters, expected.parameters);
    EXPECT_EQ (actual.curves, expected.curves);
    EXPECT_TRUE (actual.slots[0] == expected.slots[0]);
    EXPECT_TRUE (actual.slots[1] == expected.slots[1]);
    EXPECT_EQ (actual.activeSlot, 1);
    EXPECT_EQ (actual.folders, juce::StringArray ({ "/home/me/tables", "/home/me/presets", "Carried" }));

    // The host sees the restored parameters, and the second instance plays.
    const auto* cutoff = source.apvts.getParameter ("filterFreq");
    // Counts the matches, since the loop alone would pass if no hosted parameter had the name.
    int seen = 0;
    for (auto* p : second->getParameters())
        if (p->getName (64) == cutoff->getName (64))
        {
            EXPECT_NEAR (p->getValue(), cutoff->getValue(), 1e-6f);
            ++seen;
        }
    EXPECT_EQ (seen, 1);
    const auto left = renderNote (*second, 0.5);
    EXPECT_GT (peakOf (left, left.size() / 2), 0.01f);
}
