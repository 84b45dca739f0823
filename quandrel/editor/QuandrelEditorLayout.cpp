// Where the Quandrel window puts its children and what it paints behind them: the violet
// background with scan lines, the accent bars, the title and the section frames.

#include "TranswaveAudioProcessorEditor.h"

#include "TranswaveAudioProcessor.h"

juce::Rectangle<int> TranswaveAudioProcessorEditor::scaledRect (float x, float y, float w, float h) const
{
    // Design units become window pixels, with separate factors for each axis. At 1.5 times the
    // design width, x 12 becomes 18 and a width of 70 becomes 105. Position and size are rounded
    // separately, so neighbouring edges can shift by a pixel at uneven factors.
    const float sx = (float) getWidth() / designWidth;
    const float sy = (float) getHeight() / designHeight;
    return { juce::roundToInt (x * sx), juce::roundToInt (y * sy), juce::roundToInt (w * sx), juce::roundToInt (h * sy) };
}

void TranswaveAudioProcessorEditor::resized()
{
    // Sizes set before ready is true are not stored, so they cannot replace the width the
    // processor holds.
    if (ready)
        processor.setGuiWidth (getWidth());

    const auto place = [this] (juce::Component& c, float x, float y, float w, float h) { c.setBounds (scaledRect (x, y, w, h)); };

    place (interpButton, 200, 9, 72, 26);
    place (perVoiceFilterButton, 278, 9, 72, 26);
    place (velToFrameButton, 356, 9, 72, 26);
    place (evoCarryButton, 434, 9, 84, 26);
    place (setDirButton, 522, 9, 90, 26);
    place (presetLabel, 618, 9, 230, 26);
    place (subtitleLabel, 858, 13, 168, 18);
    place (loadButton, 1034, 9, 64, 26);
    place (saveButton, 1104, 9, 64, 26);

    // The grid numbers its knobs from 1 and getKnob() counts from 0, hence the - 1. Row 1, column
    // 2 lands at x = 12 + 2 * 70 = 152 and y = 70 + 124 = 194.
    for (int row = 0; row < knobRows; ++row)
        for (int column = 0; column < knobColumns; ++column)
            place (getKnob (knobGrid[row][column] - 1), 12.0f + 70.0f * (float) column, 70.0f + 124.0f * (float) row, 70, 80);

    for (int i = 0; i < numSections; ++i)
    {
        // The title starts 5 units in and is 5 units narrower, so it ends exactly at the section's
        // right edge.
        const auto& s = sections[(size_t) i];
        place (getSectionTitle (i), s.x + 5.0f, s.y + 2.0f, s.w - 5.0f, 14);
    }

    place (evoEditorA, 866, 52, 312, 300);
    place (evoEditorB, 866, 362, 312, 300);

    // The slot B strip is the slot A strip 584 units to the right.
    const struct
    {
        // The members are references, so the table points at the real controls. Each row must list
        // them in this order, because the initialisers are matched by position.
        juce::Component &load, &cycleLabel, &cycleField, &smoothLabel, &smoothSlider, &nameLabel, &display;
    } strips[] = {
        { loadAButton, cycleLabelA, cycleEditorA, smoothLabelA, smoothSliderA, slotNameLabelA, waveDisplayA },
        { loadBButton, cycleLabelB, cycleEditorB, smoothLabelB, smoothSliderB, slotNameLabelB, waveDisplayB },
    };
    for (int slot = 0; slot < 2; ++slot)
    {
        // For slot B the load button starts at 12 + 584 = 596. Display A ends at 12 + 572 = 584,
        // which leaves 12 units between the two displays.
        const auto& s = strips[slot];
        const float dx = 584.0f * (float) slot;
        place (s.load, 12 + dx, 674, 84, 28);
        place (s.cycleLabel, 102 + dx, 678, 40, 20);
        place (s.cycleField, 146 + dx, 674, 56, 28);
        place (s.smoothLabel, 212 + dx, 678, 50, 20);
        place (s.smoothSlider, 266 + dx, 674, 28, 28);
        place (s.nameLabel, 302 + dx, 678, 282, 20);
        place (s.display, 12 + dx, 710, 572, 82);
    }

    // The Cycle fields keep the framework's text height unless six digits would not fit.
    for (auto* field : { &cycleEditorA, &cycleEditorB })
    {
        // This needs the bounds set above, so it has to come after the strips are placed. Fitting
        // "999999" rather than the current text keeps the height steady while the user types.
        const auto font = QuandrelLookAndFeel::fitFont (QuandrelLookAndFeel::plainFont (cycleFieldFontHeight), "999999",
                                                        (float) field->getWidth() - cycleFieldMargin.x,
                                                        (float) field->getHeight() - cycleFieldMargin.y, 1.0f);
        // setFont() covers text added later and applyFontToAllText() the text already there. Both
        // are skipped while the height is unchanged, which spares a new text layout on each
        // resize.
        if (field->getFont().getHeight() != font.getHeight())
        {
            field->setFont (font);
            field->applyFontToAllText (font);
        }
    }
}

void TranswaveAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only the title's area reacts, tested in scaled coordinates because the mouse position is in
    // window units.
    if (! scaledRect (18, 8, 280, 28).contains (e.getPosition()))
        return;
    // When the window already has this size, setSize() does not lead to resized(), so the width is
    // stored explicitly as well.
    setSize ((int) designWidth, (int) designHeight);
    processor.setGuiWidth ((int) designWidth);
}

void TranswaveAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The cache is measured in physical pixels: a 1000 by 600 window at scale 2 needs an image of
    // 2000 by 1200.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt ((float) getWidth() * scale);
    const int height = juce::roundToInt ((float) getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    // The scale is compared too, because 1000 units at scale 2 and 2000 units at scale 1 give the
    // same pixel width but need different drawings.
    if (backgroundCache.getWidth() != width || backgroundCache.getHeight() != height || backgroundCacheScale != scale)
    {
        backgroundCache = juce::Image (juce::Image::RGB, width, height, false); // opaque: copied, not blended
        juce::Graphics cacheGraphics (backgroundCache);
        // With this transform paintBackground() can work in window units and still fill every
        // physical pixel of the image.
        cacheGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintBackground (cacheGraphics);
        backgroundCacheScale = scale;
    }

    // At other scales the image is shrunk by 1 / scale, which undoes the enlargement and maps one
    // image pixel to one screen pixel.
    if (scale == 1.0f)
        g.drawImageAt (backgroundCache, 0, 0);
    else
        g.drawImageTransformed (backgroundCache, juce::AffineTransform::scale (1.0f / scale));
}

void TranswaveAudioProcessorEditor::paintBackground (juce::Graphics& g) const
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const float sx = W / designWidth;
    const float sy = H / designHeight;
    const juce::Colour pink (QuandrelLookAndFeel::pink), cyan (QuandrelLookAndFeel::cyan);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff120820), 0.0f, 0.0f, juce::Colour (0xff051030), W, H, false));
    g.fillAll();

    g.setColour (juce::Colour (0x12000000));
    for (int y = 0; (float) y < H; y += 3)
        g.drawHorizontalLine (y, 0.0f, W);

    g.setGradientFill (juce::ColourGradient (pink, 0.0f, 0.0f, cyan, W, 0.0f, false));
    // The bars stay 3 units thick at any window size, unlike the rest of the layout.
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, W, 3.0f));
    g.fillRect (juce::Rectangle<float> (0.0f, H - 3.0f, W, 3.0f));

    // The title keeps its height unless the window is too narrow for it: it then shrinks to
    // end before the first toggle instead of being cut.
    const auto titleArea = scaledRect (18, 8, 280, 28).toFloat();
    const juce::String title ("Quandrel");
    // The text height follows the window but starts from at least 12: at half the design height,
    // 22 * 0.5 = 11 is raised to 12. The room of 182 design units runs from the title's x of 18 to
    // the first toggle at 200.
    g.setFont (QuandrelLookAndFeel::fitFont (QuandrelLookAndFeel::plainFont (juce::jmax (12.0f, 22.0f * sy)), title,
                                             (200.0f - 18.0f) * sx, titleArea.getHeight(), 1.0f));
    g.setGradientFill (juce::ColourGradient (pink, 18.0f * sx, 14.0f * sy, cyan, 200.0f * sx, 14.0f * sy, false));
    g.drawText (title, titleArea, juce::Justification::centredLeft, true);

    for (const auto& s : sections)
        drawSection (g, s.x, s.y, s.w);

    g.setColour (juce::Colour (0x22ff6ec7));
    // The lines are 124 units apart, like the knob rows, and fall in the gaps: row 1 ends at 194 +
    // 80 = 274, row 2 starts at 318, and 295 lies between.
    if (852.0f * sx > 12.0f * sx)
        for (float y : { 295.0f, 419.0f, 543.0f })
            g.drawHorizontalLine (juce::roundToInt (y * sy), 12.0f * sx, 852.0f * sx);
}

void TranswaveAudioProcessorEditor::drawSection (juce::Graphics& g, float x, float y, float w) const
{
    const auto r = scaledRect (x, y, w, sectionHeight).toFloat();
    g.setColour (juce::Colour (0x22ffffff));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (juce::Colour (0x33ff6ec7));
    // The half-unit inset keeps the 0.8 wide stroke inside the filled area, as it reaches 0.4 to
    // either side of its path.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                            juce::jmax (0.0f, r.getHeight() - 1.0f), 6.0f, 0.8f);
}
