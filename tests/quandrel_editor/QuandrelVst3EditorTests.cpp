// The built VST3 module's window, opened the way a host opens it: through the framework's
// VST3 hosting, in a window on the display.

#include "QuandrelEditorTesting.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace quandrel_editor_testing;

namespace
{
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

// guiWidth's range, 595 .. 2380, as the host sees it: normalised.
float normalisedWidth (float width) { return (width - 595.0f) / (2380.0f - 595.0f); }
float widthOf (const juce::AudioProcessorParameter& p) { return 595.0f + p.getValue() * (2380.0f - 595.0f); }
} // namespace

TEST (QuandrelVst3Editor, OpensInsideTheFrameworksVst3HostingAndFollowsTheHostsSize)
{
    // The bundle folder: <bundle>/Contents/<architecture>/<module>.
    const auto bundle = juce::File (QUANDREL_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    ASSERT_EQ (types.size(), 1);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    EXPECT_TRUE (instance->hasEditor());
    auto* guiWidth = parameterNamed (*instance, "GUI Width");
    ASSERT_NE (guiWidth, nullptr);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (300);
        EXPECT_EQ (editor->getWidth(), 1190);
        EXPECT_EQ (editor->getHeight(), 804);

        // The host sets guiWidth to 800: the plug-in window asks for 800 x 541.
        guiWidth->setValueNotifyingHost (normalisedWidth (800.0f));
        EXPECT_TRUE (waitUntil ([&] { return editor->getWidth() == 800 && editor->getHeight() == 541; }))
            << editor->getWidth() << " x " << editor->getHeight();

        // The host resizes the window: the plug-in keeps the design's proportions at the new
        // width and writes the width back.
        editor->setBoundsConstrained ({ 0, 0, 1000, 700 });
        EXPECT_TRUE (waitUntil ([&] { return std::abs (widthOf (*guiWidth) - 1000.0f) < 0.5f; })) << widthOf (*guiWidth);
        pumpMessages (200);
        EXPECT_EQ (editor->getWidth(), 1000);
        EXPECT_EQ (editor->getHeight(), 676);
    }
    pumpMessages (100);
}
