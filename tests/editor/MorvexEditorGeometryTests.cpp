// The Morvex window at its smallest, design and largest widths: every caption fits its box,
// no two controls overlap except those that sit inside a display on purpose, and those leave
// the evolution curves' points and their clicks free.

#include "EvoCurveEditor.h"
#include "JuceCompat.h"
#include "MorvexAudioProcessor.h"
#include "MorvexAudioProcessorEditor.h"
#include "WavetableDisplay.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
using Editor = MorvexAudioProcessorEditor;

// The three the window is designed around, and a few in between.
constexpr int widths[] = { 900, 1300, 2600, 1013, 1451, 1999, 2333 };

// Controls that lie inside another one by design: the wavetable LOAD buttons in the
// displays, the SLW and OFS knobs in the curve editors.
constexpr std::pair<int, int> nested[] = { { 79, 77 }, { 80, 78 }, { 87, 75 }, { 85, 75 }, { 88, 76 }, { 86, 76 } };

int containerOf (int index)
{
    for (const auto& [inner, outer] : nested)
        if (inner == index)
            return outer;
    return -1;
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return morvex::stringWidth (font, text);
}

// Every text a button of the table can show.
juce::StringArray textsOf (int index, const juce::String& caption)
{
    juce::StringArray texts { caption };
    auto addAll = [&texts] (const char* const* names, int count)
    {
        for (int i = 0; i < count; ++i)
            texts.add (names[i]);
    };
    switch (index)
    {
        case 21: case 22: case 23: addAll (Editor::modSourceNames, Editor::numModSources); break;
        case 55: addAll (Editor::effectNames, Editor::numEffects); break;
        case 37: addAll (Editor::filterTypeNames, 3); break;
        case 26: addAll (Editor::envelopePageNames, 3); break;
        case 27: addAll (Editor::envModeNames, 3); break;
        case 56: texts.addArray ({ "WET", "DRY" }); break;
        case 62: texts.addArray ({ "ON", "OFF" }); break;
        case 43: texts.addArray ({ "LFO", "NOISE" }); break;
        case 105: texts.addArray ({ "Oct -2", "Oct -1", "Oct 0", "Oct +1", "Oct +2" }); break;
        default: break;
    }
    return texts;
}

class MorvexEditorGeometryTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        processor.setGuiWidth (GetParam());
        editor = std::make_unique<Editor> (processor);
        editor->setVisible (true); // hit tests only find visible components
        ASSERT_EQ (editor->getWidth(), GetParam());
        scale = (float) GetParam() / 1300.0f;
    }
    void TearDown() override
    {
        editor.reset();
        uiScale = 1.0f;
    }

    // A caption fits when it is drawn whole on one line: not wider than its box, and its
    // font not taller than the box (but for a fraction of a pixel where the 7-pixel minimum
    // of the font meets a box scaled below it).
    void expectFits (const juce::String& what, const juce::Font& font, const juce::String& text, float boxWidth,
                     float boxHeight)
    {
        EXPECT_LE (textWidth (font, text), boxWidth) << what << " \"" << text << "\" at " << GetParam();
        EXPECT_LE (font.getHeight(), boxHeight + 0.1f) << what << " \"" << text << "\" at " << GetParam();
    }

    void expectButtonFits (const juce::String& what, juce::Button& button, const juce::StringArray& texts)
    {
        // Drawn fitted into (2, 2, width - 3, height - 3), the LED's space included when needed.
        for (const auto& text : texts)
            expectFits (what, makeFont (12.0f, true), text, (float) (button.getWidth() - 3), (float) button.getHeight());
    }

    // Every child the window lays out that is not a section panel, with its name.
    std::vector<std::pair<juce::String, juce::Component*>> controls()
    {
        std::vector<std::pair<juce::String, juce::Component*>> all;
        for (int i = 0; i < Editor::numControls; ++i)
            if (auto* c = editor->getControl (i); c != nullptr && c->isVisible())
                all.emplace_back (juce::String (i), c);
        all.emplace_back ("VOLUME", editor->getVolumeKnob());
        all.emplace_back ("preset LOAD", editor->getPresetLoadButton());
        all.emplace_back ("preset SAVE", editor->getPresetSaveButton());
        all.emplace_back ("LCD", &editor->getLcd());
        return all;
    }

    MorvexAudioProcessor processor;
    std::unique_ptr<Editor> editor;
    float scale = 1.0f;
};

TEST_P (MorvexEditorGeometryTest, EveryCaptionFitsItsBox)
{
    for (int i = 0; i < Editor::numControls; ++i)
    {
        auto* control = editor->getControl (i);
        const juce::String what ("control " + juce::String (i));
        if (auto* knob = dynamic_cast<MoKnob*> (control))
        {
            juce::StringArray captions { knob->label.getText() };
            if (i >= 28 && i <= 31)
                captions.addArray ({ "ATTACK", "DECAY", "SUSTAIN", "AMOUNT", "RELEASE", "--" });
            const auto width = (float) knob->label.getWidth();
            for (const auto& caption : captions)
            {
                // The caption's font at this width: the label font, smaller only where needed,
                // and then never below three quarters of it.
                const auto font = fitFontToWidth (makeFont (12.0f, true), caption, width);
                EXPECT_GE (font.getHeight(), 0.75f * makeFont (12.0f, true).getHeight()) << what << " " << caption;
                expectFits (what, font, caption, width, (float) knob->label.getHeight());
            }
        }
        else if (auto* button = dynamic_cast<MoButton*> (control))
        {
            expectButtonFits (what, *button, textsOf (i, Editor::controlTable[(size_t) i].caption));
        }
    }
    expectButtonFits ("preset LOAD", *editor->getPresetLoadButton(), { "LOAD" });
    expectButtonFits ("preset SAVE", *editor->getPresetSaveButton(), { "SAVE" });
    expectFits ("VOLUME", fitFontToWidth (makeFont (12.0f, true), "VOLUME", (float) editor->getVolumeKnob()->label.getWidth()), "VOLUME", (float) editor->getVolumeKnob()->label.getWidth(),
                (float) editor->getVolumeKnob()->label.getHeight());

    // Section titles in their strip, the LCD's digits in the LCD.
    for (int p = 0; p < Editor::numPanels; ++p)
    {
        auto& panel = editor->getPanel (p);
        expectFits ("panel " + juce::String (p), makeFont (12.0f, true), panel.getTitle(), (float) (panel.getWidth() - 4),
                    (float) juce::jmin (panel.getHeight(), juce::roundToInt (16.0f * scale)));
    }
    auto& lcd = editor->getLcd();
    const juce::Font lcdFont (juce::FontOptions (0.6f * (float) lcd.getHeight(), juce::Font::bold));
    for (const char* text : { "8888", "MRVX", "WWWW", "ERR" })
        expectFits ("LCD", lcdFont, text, (float) lcd.getWidth(), (float) lcd.getHeight());

    // The curve editors: title and the header buttons, the axis labels.
    for (int k = 0; k < 2; ++k)
    {
        auto& curve = *dynamic_cast<EvoCurveEditor*> (editor->getControl (75 + k));
        expectFits ("curve title", makeFont (12.0f, true), curve.title, (float) curve.getWidth() - 12.0f * scale,
                    16.0f * scale);
        for (auto* b : { curve.flatButton.get(), curve.rampButton.get(), curve.stepButton.get() })
            expectButtonFits ("curve button", *b, { b->getButtonText() });
        for (const char* label : { "1.0", "0.0" })
            expectFits ("axis label", makeFont (11.0f, false), label, 26.0f * scale, 12.0f * scale);
    }

    // The wavetable displays: every badge, the empty slot's hint, the counts of a big table.
    for (int k = 0; k < 2; ++k)
    {
        auto& display = *editor->getControl (77 + k);
        for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
            expectFits ("badge", makeFont (12.0f, true), WavetableDisplay::badgeText (slot), 58.0f * scale, 15.0f * scale);
        expectFits ("hint", makeFont (12.0f, true), "Drop .wav  or  LOAD", (float) display.getWidth(), (float) display.getHeight());
        expectFits ("counts", makeFont (11.0f, false), "1024 fr  65536 smp", (float) display.getWidth() - 8.0f * scale,
                    14.0f * scale);
    }

    // What the window paints itself: the row captions before the Sound buttons, the bottom
    // row's group labels, the subtitle, and the macro letters up to the next knob.
    const float sound0 = (float) editor->getControl (0)->getX();
    const float captionX = (float) editor->getPanel (3).getX() + 5.0f * scale;
    for (const char* caption : { "EDIT", "ON" })
        expectFits (caption, makeFont (12.0f, true), caption, juce::jmin (32.0f * scale, sound0 - captionX), 20.0f * scale);
    const struct { const char* text; float width; } groups[] = { { "STEREO", 170 }, { "DIGITAL", 227 }, { "POSITION", 113 } };
    for (const auto& group : groups)
        expectFits (group.text, makeFont (10.0f, true), group.text, group.width * scale, 10.0f * scale);
    expectFits ("subtitle", makeFont (12.0f, false), "transwave synthesizer", 590.0f * scale, 18.0f * scale);

    for (int j = 0; j < 5; ++j)
    {
        const auto k = editor->getControl (69 + j)->getBounds().toFloat();
        const juce::String letter (Editor::macroLetters[j]);
        const juce::Rectangle<float> box (k.getRight() + 2.0f * scale, k.getY() + 0.18f * k.getHeight(),
                                          (letter.length() > 1 ? 42.0f : 26.0f) * scale, 30.0f * scale);
        const float space = editor->macroLetterSpace (j, box);
        const auto font = fitFontToWidth (makeFont (26.0f, true), letter, space);
        expectFits ("macro letter", font, letter, space, box.getHeight());
        if (j < 4)
            EXPECT_LE (box.getX() + textWidth (font, letter), (float) editor->getControl (70 + j)->getX()) << j;
    }
}

TEST_P (MorvexEditorGeometryTest, NoTwoControlsOverlapExceptTheNestedOnes)
{
    const auto all = controls();
    for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = a + 1; b < all.size(); ++b)
        {
            const int ia = all[a].first.getIntValue(), ib = all[b].first.getIntValue();
            const bool numbered = all[a].first.containsOnly ("0123456789") && all[b].first.containsOnly ("0123456789");
            if (numbered && (containerOf (ia) == ib || containerOf (ib) == ia))
                continue;
            EXPECT_FALSE (all[a].second->getBounds().intersects (all[b].second->getBounds()))
                << all[a].first << " " << all[a].second->getBounds().toString() << " and " << all[b].first << " "
                << all[b].second->getBounds().toString() << " at " << GetParam();
        }

    for (const auto& [inner, outer] : nested)
        EXPECT_TRUE (editor->getControl (outer)->getBounds().contains (editor->getControl (inner)->getBounds()))
            << inner << " in " << outer << " at " << GetParam();

    for (int p = 0; p < Editor::numPanels; ++p)
        for (int q = p + 1; q < Editor::numPanels; ++q)
            EXPECT_FALSE (editor->getPanel (p).getBounds().intersects (editor->getPanel (q).getBounds()))
                << "panels " << p << " and " << q << " at " << GetParam();
}

TEST_P (MorvexEditorGeometryTest, CurvePointsAndTheirClicksStayFree)
{
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE (k);
        auto& curve = *dynamic_cast<EvoCurveEditor*> (editor->getControl (75 + k));
        const auto plot = curve.getPlotArea() + curve.getPosition();
        EXPECT_GT (plot.getHeight(), 0);

        // Nothing inside the curve editor reaches into its plot: neither its own buttons nor
        // the SLW and OFS knobs laid over it.
        for (auto* b : { curve.flatButton.get(), curve.rampButton.get(), curve.stepButton.get() })
            EXPECT_FALSE ((b->getBounds() + curve.getPosition()).intersects (plot)) << b->getButtonText();
        for (int knob : { 87 + k, 85 + k })
            EXPECT_FALSE (editor->getControl (knob)->getBounds().intersects (plot)) << knob;

        // Every point at the top, middle and bottom of its range is the curve's to click, and
        // a click there writes that point.
        for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
            for (float value : { 1.0f, 0.5f, 0.0f })
            {
                const juce::Point<int> at (juce::roundToInt (curve.xForPoint (i)), juce::roundToInt (curve.yForValue (value)));
                EXPECT_EQ (editor->getComponentAt (at + curve.getPosition()), &curve) << "point " << i << " at " << value;
                EXPECT_EQ (curve.pointIndexAtX (at.x), i);
            }

        // The title is drawn above the header buttons.
        const auto image = renderComponent (curve);
        const int buttonTop = curve.flatButton->getY();
        const auto titleInk = inkBounds (image.getClippedImage ({ 0, 0, curve.getWidth() / 3, buttonTop + 4 }),
                                         [] (juce::Colour c) { return c.getRed() > 0xa0 && c.getGreen() < 0x60 && c.getBlue() > 0x40; });
        ASSERT_FALSE (titleInk.isEmpty());
        EXPECT_LE (titleInk.getBottom(), buttonTop);
    }
}

INSTANTIATE_TEST_SUITE_P (Widths, MorvexEditorGeometryTest, testing::ValuesIn (widths),
                          [] (const testing::TestParamInfo<int>& info) { return "w" + std::to_string (info.param); });
} // namespace
