#include "MorvexAudioProcessor.h"
#include "Platform.h"
#include "StateArchiveSupport.h"

#include <cmath>

// Default folders under the user's Documents folder, and the editor width kept in the
// hidden guiWidth parameter (so it travels with the host state and presets).

namespace
{
constexpr int minGuiWidth = 650;
constexpr int maxGuiWidth = 2600;
constexpr int defaultGuiWidth = 1200;
constexpr float guiAspect = 0.54923075f; // 714 / 1300, the editor's design space

juce::File instrumentFolder (const juce::File& documents, const char* leaf)
{
    return documents.getChildFile ("Morvex").getChildFile (leaf);
}

// Documents/Morvex/<leaf>, created when missing; Documents itself when it cannot be made.
juce::File defaultFolder (const char* leaf)
{
    const auto documents = platform::getDocumentsFolder();
    // Without a Documents folder a child path would hang off the file-system root.
    if (documents.getFullPathName().isEmpty())
        return {};

    const auto folder = instrumentFolder (documents, leaf);
    if (! platform::isExistingDirectory (folder))
        folder.createDirectory();
    if (platform::isExistingDirectory (folder))
        return folder;
    return platform::getDocumentsFolder();
}
} // namespace

juce::File MorvexAudioProcessor::getDefaultPresetFolder() { return defaultFolder ("Presets"); }

juce::File MorvexAudioProcessor::getDefaultSampleFolder() { return defaultFolder ("Samples"); }

juce::File MorvexAudioProcessor::getDefaultWavetableFolder()
{
    const auto documents = platform::getDocumentsFolder();
    if (documents.getFullPathName().isEmpty())
        return {};
    return instrumentFolder (documents, "Wavetables");
}

juce::File MorvexAudioProcessor::getPresetFolder() const
{
    // The folder comes from a host state, so it may be anything.
    const auto folder = statearchive::existingFolderFromState (presetFolder);
    return folder != juce::File() ? folder : getDefaultPresetFolder();
}

void MorvexAudioProcessor::setGuiWidth (int width)
{
    if (auto* p = apvts.getParameter ("guiWidth"))
        p->setValueNotifyingHost (p->convertTo0to1 ((float) width));
}

int MorvexAudioProcessor::getGuiWidth() const
{
    const auto* value = apvts.getRawParameterValue ("guiWidth");
    if (value == nullptr)
        return defaultGuiWidth;
    const float w = value->load();
    if (! std::isfinite (w))
        return defaultGuiWidth;
    return (int) juce::jlimit ((float) minGuiWidth, (float) maxGuiWidth, w);
}

int MorvexAudioProcessor::getGuiHeight() const
{
    // Round to nearest, ties to even (the default floating-point rounding mode).
    return (int) std::nearbyint ((float) getGuiWidth() * guiAspect);
}
