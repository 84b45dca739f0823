// The end-to-end test's view of an application's settings file: writes a processor state
// that carries a wavetable into it before the application starts, and afterwards checks
// that the application saved its own state there and that the wavetable comes back.
//
//   standalone_state_tool seed <morvex|quandrel> <settings file>
//   standalone_state_tool check <morvex|quandrel> <settings file>
//   standalone_state_tool seed-device <settings file>
//
// seed and seed-device (which writes no state) name the JACK output "system" as the audio
// device, so the application plays through JACK even where the machine has a sound card.
// The seeded state holds one archive entry more than any state a processor writes; check
// fails when that entry is still there, that is when the application never replaced the
// seeded state. Exit status 0: all is as it should be; 1: it is not (said on standard error).

#include "MorvexAudioProcessor.h"
#include "TestWavetables.h"
#include "TranswaveAudioProcessor.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr int wavetableSlot = 0;
constexpr int frameCount = 4;
constexpr int cycleSize = 256;
const juce::String wavetableName ("e2e-table.wav");
const juce::String seedMarkerEntry ("seeded-by-the-end-to-end-test");

int fail (const juce::String& message)
{
    std::fprintf (stderr, "standalone_state_tool: %s\n", message.toRawUTF8());
    return 1;
}

std::unique_ptr<juce::AudioProcessor> makeProcessor (const juce::String& instrument)
{
    if (instrument == "morvex")
        return std::make_unique<MorvexAudioProcessor>();
    if (instrument == "quandrel")
        return std::make_unique<TranswaveAudioProcessor>();
    return nullptr;
}

// The slot accessors both processors have under the same names.
template <typename Fn>
auto withSlots (juce::AudioProcessor& p, Fn&& fn)
{
    if (auto* m = dynamic_cast<MorvexAudioProcessor*> (&p))
        return fn (*m);
    return fn (dynamic_cast<TranswaveAudioProcessor&> (p));
}

juce::MemoryBlock wavetableFile()
{
    // Each frame a different mix of the first and third harmonic, so frames are told apart.
    const auto frames = testing_support::makeFrames (frameCount, cycleSize, [] (int frame, double phase)
    {
        const double w = juce::MathConstants<double>::twoPi * phase;
        const double mix = frame / (double) (frameCount - 1);
        return (float) (0.8 * ((1.0 - mix) * std::sin (w) + mix * std::sin (3.0 * w)));
    });
    return testing_support::encodeAudio ({ frames }, testing_support::AudioFileKind::wav);
}

bool loadWavetable (juce::AudioProcessor& p)
{
    return withSlots (p, [] (auto& proc) { return proc.loadSlotFromMemory (wavetableFile(), wavetableName, cycleSize, wavetableSlot); });
}

// Empty when the restored processor's slot reads as the reference's, else what differs.
juce::String compareSlots (juce::AudioProcessor& restored, juce::AudioProcessor& reference)
{
    struct Slot
    {
        bool loaded;
        juce::String name;
        int frames, cycle;
        std::vector<float> samples;
    };
    const auto read = [] (juce::AudioProcessor& p)
    {
        return withSlots (p, [] (auto& proc)
        {
            Slot s { proc.isSlotLoaded (wavetableSlot), proc.getSlotName (wavetableSlot),
                     proc.getSlotFrameCount (wavetableSlot), proc.getSlotCycleSize (wavetableSlot), {} };
            for (int f = 0; f < frameCount; ++f)
                for (int j = 0; j < cycleSize; j += 7)
                    s.samples.push_back (proc.readSlotSample (wavetableSlot, (float) f, j / (double) cycleSize));
            return s;
        });
    };
    const auto a = read (restored), b = read (reference);
    if (! a.loaded)
        return "the wavetable slot is empty";
    if (a.name != b.name || a.frames != b.frames || a.cycle != b.cycle)
        return "the slot holds \"" + a.name + "\", " + juce::String (a.frames) + " frames of " + juce::String (a.cycle)
             + " (expected \"" + b.name + "\", " + juce::String (b.frames) + " of " + juce::String (b.cycle) + ")";
    if (a.samples != b.samples)
        return "the slot's samples differ from the wavetable that was seeded";
    return {};
}

juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The archive with the seed's marker entry added; empty when the state is no archive.
juce::MemoryBlock withSeedMarker (const juce::MemoryBlock& state)
{
    juce::MemoryInputStream source (state, false);
    juce::ZipFile zip (source);
    if (zip.getNumEntries() <= 0)
        return {};

    juce::ZipFile::Builder builder;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
        if (entry == nullptr)
            return {};
        juce::MemoryBlock bytes;
        entry->readIntoMemoryBlock (bytes);
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, zip.getEntry (i)->filename, zip.getEntry (i)->fileTime);
    }
    builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock ("seed", 4), true), 0, seedMarkerEntry,
                      juce::Time::getCurrentTime());

    juce::MemoryBlock out;
    {
        juce::MemoryOutputStream stream (out, false);
        if (! builder.writeToStream (stream, nullptr))
            return {};
    }
    return out;
}

bool hasSeedMarker (const juce::MemoryBlock& state)
{
    juce::MemoryInputStream source (state, false);
    juce::ZipFile zip (source);
    return zip.getIndexOfFileName (seedMarkerEntry) >= 0;
}

std::unique_ptr<juce::PropertiesFile> openSettings (const juce::File& file)
{
    return std::make_unique<juce::PropertiesFile> (file, juce::PropertiesFile::Options());
}

bool restoresWavetable (juce::AudioProcessor& reference, const juce::MemoryBlock& state, const juce::String& instrument,
                        juce::String& problem)
{
    auto restored = makeProcessor (instrument);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    problem = compareSlots (*restored, reference);
    return problem.isEmpty();
}

int writeSettings (const juce::File& settingsFile, const juce::MemoryBlock* state)
{
    if (! settingsFile.getParentDirectory().createDirectory())
        return fail ("cannot create " + settingsFile.getParentDirectory().getFullPathName());
    auto settings = openSettings (settingsFile);
    if (state != nullptr)
        settings->setValue ("filterState", state->toBase64Encoding());
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    settings->setValue ("audioSetup", &setup);
    return settings->save() ? 0 : fail ("cannot write " + settingsFile.getFullPathName());
}

int seed (const juce::String& instrument, const juce::File& settingsFile)
{
    auto processor = makeProcessor (instrument);
    if (! loadWavetable (*processor))
        return fail ("the test wavetable does not load");

    const auto state = withSeedMarker (stateOf (*processor));
    if (state.isEmpty())
        return fail ("the " + instrument + " state is no archive");

    // The marker must not stop the state from loading.
    juce::String problem;
    if (! restoresWavetable (*processor, state, instrument, problem))
        return fail ("the seeded state does not restore: " + problem);

    return writeSettings (settingsFile, &state);
}

int check (const juce::String& instrument, const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile())
        return fail (settingsFile.getFullPathName() + " does not exist");
    auto settings = openSettings (settingsFile);
    juce::MemoryBlock state;
    if (! state.fromBase64Encoding (settings->getValue ("filterState")) || state.isEmpty())
        return fail ("the settings hold no processor state");
    if (hasSeedMarker (state))
        return fail ("the settings still hold the seeded state: the application did not save its own");

    auto reference = makeProcessor (instrument);
    loadWavetable (*reference);
    juce::String problem;
    if (! restoresWavetable (*reference, state, instrument, problem))
        return fail ("the saved state does not bring the wavetable back: " + problem);
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::String command (argc > 1 ? argv[1] : ""), instrument (argc > 2 ? argv[2] : "");
    const auto fileArgument = [&] (int index)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[index])));
    };

    if (command == "seed-device" && argc == 3)
        return writeSettings (fileArgument (2), nullptr);
    if (makeProcessor (instrument) != nullptr)
    {
        if (command == "seed" && argc == 4)
            return seed (instrument, fileArgument (3));
        if (command == "check" && argc == 4)
            return check (instrument, fileArgument (3));
    }
    std::fprintf (stderr, "usage: standalone_state_tool seed|check <morvex|quandrel> <settings file>\n"
                          "       standalone_state_tool seed-device <settings file>\n");
    return 2;
}
