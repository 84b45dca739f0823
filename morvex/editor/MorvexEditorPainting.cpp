// What the Morvex window paints behind its children: the violet background with a star field
// from a fixed seed (so it never moves), the frame, row captions, logo and subtitle, the
// macro backing with its letters, and the group labels and separators of the wavetable
// section's bottom row. All of it depends only on the window's size, so it is drawn once
// per size into an image that every paint copies.

#include "MorvexAudioProcessorEditor.h"

#include "MorvexFont.h"

namespace
{
// A fixed seed makes the generator repeat the same number sequence, so each redraw yields the same
// stars relative to the window size.
constexpr juce::int64 starSeed = 0x5EED12;
// Attempts, not stars: the density test in forEachStar keeps about a quarter, roughly 640 of 2600.
constexpr int starAttempts = 2600;
} // namespace

// Anything added to paintBackground that can change without a resize would stay stale here,
// because the size is the one thing that invalidates the image. Panel and knob bounds read there
// must already match the new size.
void MorvexAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (background.getWidth() != getWidth() || background.getHeight() != getHeight())
    {
        // Clearing first means an empty window keeps no old picture, and the return below avoids
        // creating an image without pixels.
        background = {};
        if (getWidth() <= 0 || getHeight() <= 0)
            return;
        background = juce::Image (juce::Image::RGB, getWidth(), getHeight(), true);
        juce::Graphics imageGraphics (background);
        paintBackground (imageGraphics);
    }
    g.drawImageAt (background, 0, 0);
}

void MorvexAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    // Design units to pixels: coordinates below are written for a window designWidth wide and
    // multiplied by s. Fonts take their scale from uiScale inside makeFont instead.
    const float s = W / designWidth;

    juce::ColourGradient background (juce::Colour (0xff7a1470), W, 0.0f, juce::Colour (0xff2d0b46), 0.0f, H, false);
    background.addColour (0.45, juce::Colour (0xff5a1060));
    g.setGradientFill (background);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, W, H));

    forEachStar (W, H, [&g] (const Star& star)
                 {
                     g.setColour (star.colour);
                     g.fillEllipse (star.x, star.y, star.size, star.size);
                 });

    g.setColour (juce::Colour (0x2e000000));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), 3.0f * s);

    // These captions hang on the panel's own position, so they move with it; a panel without width
    // gets none.
    if (const auto& voicePanel = panels[3]; voicePanel.getWidth() > 0)
    {
        const float px = (float) voicePanel.getX();
        const float py = (float) voicePanel.getY();
        g.setColour (juce::Colour (0xccffffff));
        g.setFont (makeFont (12.0f, true));
        g.drawText ("EDIT", juce::Rectangle<float> (px + 5.0f * s, py + 32.0f * s, 32.0f * s, 20.0f * s),
                    juce::Justification::centredLeft, true);
        g.drawText ("ON", juce::Rectangle<float> (px + 5.0f * s, py + 58.0f * s, 32.0f * s, 20.0f * s),
                    juce::Justification::centredLeft, true);
    }

    if (logo.isValid())
        g.drawImage (logo, juce::Rectangle<float> (1140.0f, 645.34607f, 144.0f, 21.307877f) * s,
                     juce::RectanglePlacement::stretchToFit);

    g.setColour (juce::Colour (0x8cffffff));
    g.setFont (makeFont (12.0f, false));
    g.drawText ("transwave synthesizer", juce::Rectangle<float> (690.0f, 676.0f, 590.0f, 18.0f) * s,
                juce::Justification::centredRight, true);

    // Control 69 stands for the whole macro row: without it neither backing nor letters are drawn.
    // Controls 70 to 73 may still be missing one by one.
    if (getControl (69) != nullptr)
    {
        const auto area = panels[18].getBounds().toFloat();
        // The backing extends 4 units past the panel at each side and 2 above and below. At s = 1
        // a 100 x 50 panel at (10, 20) gets a 108 x 54 backing at (6, 18).
        const juce::Rectangle<float> backing (area.getX() - 4.0f * s, area.getY() - 2.0f * s,
                                              juce::jmax (0.0f, area.getWidth() + 8.0f * s),
                                              juce::jmax (0.0f, area.getHeight() + 4.0f * s));
        g.setColour (juce::Colour (0xff08060c));
        g.fillRoundedRectangle (backing, 6.0f * s);
        g.setColour (juce::Colour (0xff3a2a48));
        // Half a pixel inwards keeps the one-pixel outline within the filled shape.
        g.drawRoundedRectangle (backing.reduced (0.5f), 6.0f * s, 1.0f);

        g.setColour (juce::Colour (0xd9ffffff));
        const auto letterFont = makeFont (26.0f, true);
        for (int j = 0; j < 5; ++j)
        {
            if (const auto* knob = getControl (69 + j))
            {
                const auto k = knob->getBounds().toFloat();
                const juce::String letter (macroLetters[j]);
                // Text of more than one character gets a box 42 units wide instead of 26.
                const juce::Rectangle<float> box (k.getRight() + 2.0f * s, k.getY() + 0.18f * k.getHeight(),
                                                  (letter.length() > 1 ? 42.0f : 26.0f) * s, 30.0f * s);
                // The font is fitted to the free gap, not to the box, since the box may reach
                // under the next knob.
                g.setFont (fitFontToWidth (letterFont, letter, macroLetterSpace (j, box)));
                g.drawText (letter, box, juce::Justification::centredLeft, true);
            }
        }
    }

    g.setColour (juce::Colour (0x80ffffff));
    g.setFont (makeFont (10.0f, true));
    drawGroupLabel (g, "STEREO", 596.0f, 170.0f);
    drawGroupLabel (g, "DIGITAL", 779.0f, 227.0f);
    drawGroupLabel (g, "POSITION", 1019.0f, 113.0f);

    g.setColour (juce::Colour (0x2effffff));
    for (float x : { 398.0f, 591.0f, 772.0f, 1012.0f })
        g.drawLine (x * s, 638.0f * s, x * s, 702.0f * s, 1.0f);
}

// Returns the smaller of the box width and the distance from the box to the next knob. A box 42
// wide at x = 100 with the next knob at x = 130 has 30 to use.
float MorvexAudioProcessorEditor::macroLetterSpace (int j, juce::Rectangle<float> box) const
{
    // The gap up to the next macro knob: "Mo" is wider than that gap in the design font.
    float space = box.getWidth();
    // The last letter has no macro knob after it, so j < 4 keeps control 74 from limiting its
    // space.
    if (const auto* next = getControl (69 + j + 1); next != nullptr && j < 4)
        space = juce::jmin (space, (float) next->getX() - box.getX());
    // Zero means the next knob starts at or before the box; fitFontToWidth then returns the font
    // unchanged.
    return juce::jmax (0.0f, space);
}

// Calls drawStar synchronously, once per accepted star, so the callback may capture locals of the
// caller by reference.
void MorvexAudioProcessorEditor::forEachStar (float W, float H, const std::function<void (const Star&)>& drawStar)
{
    const float s = W / designWidth;
    juce::Random random (starSeed);
    for (int attempt = 0; attempt < starAttempts; ++attempt)
    {
        // The order of the random draws is part of the picture: adding, removing or swapping one
        // changes every star after it. Rejected attempts use three numbers, accepted ones six.
        const float x = random.nextFloat() * W;
        const float y = random.nextFloat() * H;
        const float t = random.nextFloat();
        // Densest at the left edge, none from 55 % of the width on.
        if (t > (1.0f - juce::jlimit (0.0f, 1.0f, x / (0.55f * W))) * 0.9f)
            continue;

        // Diameters run from 0.6 to 2.2 design units, and the opacity below from 0.1 to 0.45.
        const float size = (random.nextFloat() * 1.6f + 0.6f) * s;
        const bool blue = random.nextBool();
        const float a = random.nextFloat() * 0.35f + 0.1f;
        const auto alpha = (juce::uint8) juce::roundToInt (a * 255.0f);
        drawStar ({ x, y, size, blue ? juce::Colour ((juce::uint8) 143, 216, 255, alpha)
                                     : juce::Colour ((juce::uint8) 255, 192, 240, alpha) });
    }
}

// Uses the colour and font already set on g, so the caller must set both first. X and width are in
// design units; the row's height and vertical position are fixed here.
void MorvexAudioProcessorEditor::drawGroupLabel (juce::Graphics& g, const juce::String& text, float designX,
                                                 float designW) const
{
    const float s = (float) getWidth() / designWidth;
    g.drawText (text, juce::Rectangle<float> (designX, 627.0f, designW, 10.0f) * s, juce::Justification::centred, true);
}
