// The window keeps its children's drawings and repaints only what changed: what it shows
// must always be what a whole fresh drawing gives.

#include "EvoCurveEditor.h"
#include "MorvexAudioProcessor.h"
#include "MorvexAudioProcessorEditor.h"
#include "TestWavetables.h"
#include "WavetableDisplay.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
// Counts what a component's repaints invalidate instead of keeping a drawing.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++repaints; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return true; }
    void releaseResources() override {}
    int repaints = 0;
};

class MorvexEditorRepaintTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto frames = testing_support::makeFrames (8, 256, [] (int frame, double phase)
                                                         { return (float) (std::sin (6.283185307 * phase * (1 + frame)) * 0.8); });
        const auto bytes = testing_support::encodeAudio ({ frames }, testing_support::AudioFileKind::wav, 16);
        for (int slot : { 0, 1, 3 })
            ASSERT_TRUE (processor.loadSlotFromMemory (bytes, "table" + juce::String (slot) + ".wav", 256, slot));
        processor.framePositionDisplay[0] = 0.25f;
        processor.framePositionDisplay[1] = 0.75f;
    }

    void TearDown() override { uiScale = 1.0f; }

    std::unique_ptr<MorvexAudioProcessorEditor> open (int width)
    {
        processor.setGuiWidth (width);
        auto editor = std::make_unique<MorvexAudioProcessorEditor> (processor);
        editor->setVisible (true);
        return editor;
    }

    // What a repaint of the whole window draws right now.
    static juce::Image show (MorvexAudioProcessorEditor& editor) { return renderComponent (editor, juce::Colours::black); }

    // Every timer of the window and its displays fires once.
    static void tickAll (MorvexAudioProcessorEditor& editor)
    {
        editor.timerCallback();
        for (int i : { 75, 76, 77, 78 })
            if (auto* timer = dynamic_cast<juce::Timer*> (editor.getControl (i)))
                timer->timerCallback();
    }

    static int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        EXPECT_EQ (a.getBounds(), b.getBounds());
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return differing;
    }

    // A window opened now at the same width, its timers run once, draws exactly this.
    void expectAFreshWindowDraws (const juce::Image& shown, int width)
    {
        auto fresh = open (width);
        tickAll (*fresh);
        EXPECT_EQ (differingPixels (shown, show (*fresh)), 0);
    }

    void setPlain (const juce::String& id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    MorvexAudioProcessor processor;
};

TEST_F (MorvexEditorRepaintTest, KeptDrawingsShowWhatAFreshWindowDraws)
{
    auto editor = open (1300);
    tickAll (*editor);
    const auto before = show (*editor);
    expectAFreshWindowDraws (before, 1300);

    // Change what many children show: knobs, texts, LEDs, visibility, the curves, the
    // wavetables, the displays' scan position; then let the timers run.
    setPlain ("filterFreq", 300.0f);
    setPlain ("fxAlgo", 12.0f);
    setPlain ("envMode", 2.0f);
    processor.apvts.getParameter ("modSelect")->setValueNotifyingHost (0.0f);
    processor.apvts.getParameter ("arpOn")->setValueNotifyingHost (1.0f);
    processor.apvts.getParameter ("oscMix")->setValueNotifyingHost (0.9f);
    processor.presetName = "Glass";
    for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
        processor.setEvoPoint (i, (i % 3) / 2.0f, i % 2 == 0);
    processor.framePositionDisplay[0] = 0.9f;
    processor.evoPhaseDisplay[1] = 0.4f;
    click (*dynamic_cast<MoButton*> (editor->getControl (26))); // envelope page PITCH
    click (*dynamic_cast<MoButton*> (editor->getControl (26))); // FILTER
    click (*dynamic_cast<MoButton*> (editor->getControl (26))); // AMP again, as a fresh window opens
    tickAll (*editor);
    const auto after = show (*editor);
    EXPECT_GT (differingPixels (before, after), 1000);
    expectAFreshWindowDraws (after, 1300);
}

TEST_F (MorvexEditorRepaintTest, AResizedWindowDrawsAsOneOpenedAtThatSize)
{
    auto editor = open (2600);
    tickAll (*editor);
    show (*editor);

    // 1301 and 1300 give many children the same rounded size but another text scale.
    for (const int width : { 1301, 1300, 900 })
    {
        SCOPED_TRACE (width);
        editor->setSize (width, juce::roundToInt ((float) width * 0.54923075f));
        tickAll (*editor);
        expectAFreshWindowDraws (show (*editor), width);
    }
}

TEST_F (MorvexEditorRepaintTest, TimersRepaintOnlyWhatChanged)
{
    auto editor = open (1300);
    tickAll (*editor);
    show (*editor);

    auto* counter = new RepaintCounter(); // owned by the editor from here on
    editor->setCachedComponentImage (counter);
    const int start = counter->repaints;

    // Nothing changed: no tick repaints anything.
    for (int round = 0; round < 3; ++round)
        tickAll (*editor);
    EXPECT_EQ (counter->repaints, start);

    // Each change repaints the region of the widget that shows it, not the whole window.
    auto expectRepaintOf = [&] (int control, const std::function<void()>& change)
    {
        SCOPED_TRACE (control);
        auto* widget = editor->getControl (control);
        auto* widgetCounter = new RepaintCounter();
        widget->setCachedComponentImage (widgetCounter);
        const int widgetStart = widgetCounter->repaints;
        const int windowStart = counter->repaints;
        change();
        tickAll (*editor);
        EXPECT_GT (widgetCounter->repaints, widgetStart);
        EXPECT_GT (counter->repaints, windowStart);
        widget->setCachedComponentImage (nullptr);
    };
    expectRepaintOf (77, [&] { processor.framePositionDisplay[0] = 0.99f; });  // another frame
    expectRepaintOf (78, [&] { processor.apvts.getParameter ("oscMix")->setValueNotifyingHost (1.0f); });
    expectRepaintOf (75, [&] { processor.setEvoPoint (5, 0.9f, false); });
    expectRepaintOf (76, [&] { processor.evoPhaseDisplay[1] = 0.6f; });
    expectRepaintOf (55, [&] { setPlain ("fxAlgo", 3.0f); });
    expectRepaintOf (56, [&] { processor.apvts.getParameter ("fxBusA0")->setValueNotifyingHost (1.0f); });

    // The scan position written again unchanged (as a held note's position would be)
    // changes nothing on screen.
    show (*editor); // what is shown now is what was asked for
    auto* display = editor->getControl (77);
    auto* same = new RepaintCounter();
    display->setCachedComponentImage (same);
    const int sameStart = same->repaints;
    processor.framePositionDisplay[0] = 0.99f;
    tickAll (*editor);
    EXPECT_EQ (same->repaints, sameStart);
}

// A header button of a curve editor asks for a repaint of its own part only: the curve
// editor draws again as a whole, so it never shows the old curve around a new part.
TEST_F (MorvexEditorRepaintTest, APartialRepaintNeverMixesTwoMoments)
{
    auto editor = open (1300);
    tickAll (*editor);
    const auto before = show (*editor);

    for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
        processor.setEvoPoint (i, i % 2 == 0 ? 1.0f : 0.0f, false); // the curve moves under the buttons too
    auto& curve = *dynamic_cast<EvoCurveEditor*> (editor->getControl (75));
    curve.flatButton->repaint();
    const auto partial = show (*editor);
    EXPECT_GT (differingPixels (before, partial), 500);
    expectAFreshWindowDraws (partial, 1300);
}

TEST_F (MorvexEditorRepaintTest, DisplaysDrawFromOneSnapshotOfTheSlot)
{
    auto editor = open (1300);
    auto& display = *dynamic_cast<WavetableDisplay*> (editor->getControl (77));
    show (*editor);

    const auto& shown = display.getShownSnapshot();
    EXPECT_EQ (shown.slot, 0);
    EXPECT_TRUE (shown.loaded);
    EXPECT_EQ (shown.name, "table0");
    EXPECT_EQ (shown.frameCount, 8);
    EXPECT_EQ (shown.cycleSize, 256);
    ASSERT_EQ ((int) shown.samples.size(), display.getWidth());

    // The samples are the frame at the scan position, one per column, as the slot reads them.
    const float framePosition = 7.0f * 0.25f;
    for (int x : { 0, 1, display.getWidth() / 3, display.getWidth() - 1 })
        EXPECT_EQ (shown.samples[(size_t) x],
                   processor.readSlotSample (0, framePosition, (double) x / (double) (display.getWidth() - 1)))
            << x;

    // Moved to Sound 2, the display shows slot 2, which is empty.
    click (*dynamic_cast<MoButton*> (editor->getControl (1)));
    show (*editor);
    EXPECT_EQ (display.getShownSnapshot().slot, 2);
    EXPECT_FALSE (display.getShownSnapshot().loaded);
    EXPECT_TRUE (display.getShownSnapshot().samples.empty());
    EXPECT_EQ (dynamic_cast<WavetableDisplay*> (editor->getControl (78))->getShownSnapshot().name, "table3");
}
} // namespace
