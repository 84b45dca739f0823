/*
 * Draws knobs, buttons and labels in the window's colours and shrinks text that would not fit its
 * box. A knob goes from drawRotarySlider() to drawKnob(), which paints glow, ring, body and
 * pointer in that order. Glow and body do not depend on the slider's position, so at a scale of 1
 * they come from images that knobLayers() keeps by size and colours. That cache changes during
 * const drawing calls and has no lock, so drawing must stay on one thread.
 */
#include "QuandrelLookAndFeel.h"

#include "JuceCompat.h"

#include <algorithm>
#include <cmath>

QuandrelLookAndFeel::QuandrelLookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colour (0xd9ffffff));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xb2ffffff));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x33000000));
    // An alpha of 00 makes the outline invisible.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3a1a6e));
    setColour (juce::TextButton::textColourOffId, juce::Colour (pink));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a0a2e));
    setColour (juce::TextEditor::textColourId, juce::Colour (cyan));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff6040a0));
}

juce::Font QuandrelLookAndFeel::plainFont (float height)
{
    return juce::Font (juce::FontOptions().withHeight (height));
}

juce::Font QuandrelLookAndFeel::fitFont (const juce::Font& font, const juce::String& text, float boxWidth, float boxHeight,
                                         float horizontalScale)
{
    const float designHeight = font.getHeight();
    // The height limit comes first and the width is then judged at that height. Text 150 wide at
    // height 20, for a box of 100 by 16 and a scale of 1, starts at 16, where it is 120 wide, and
    // ends at 16 * 0.98 * 100 / 120, about 13.1.
    float height = juce::jmin (designHeight, juce::jmax (0.0f, boxHeight));

    const float widthAtDesign = morvex::stringWidth (font, text.trim());
    if (widthAtDesign > 0.0f && designHeight > 0.0f)
    {
        const float widthAtHeight = widthAtDesign * height / designHeight;
        // A horizontalScale below 1 allows for text that may be squeezed when drawn: at 0.8 a box
        // of 100 counts as 125. It must be above 0.
        const float room = juce::jmax (0.0f, boxWidth) / horizontalScale;
        if (widthAtHeight > room)
            height *= 0.98f * room / widthAtHeight;
    }

    // Text is never enlarged; if nothing had to shrink, the caller gets its own font back.
    if (height >= designHeight)
        return font;
    return font.withHeight (juce::jmax (0.0f, height));
}

namespace
{
// The knob's geometry in its slider area.
struct KnobGeometry
{
    // A margin of 4 is kept on each side. An area of 70 by 66 at 0, 0 gives rw 62, rh 58, r 31 and
    // the centre 35, 33. The radius comes from the width alone.
    KnobGeometry (int x, int y, int width, int height)
        : rx ((float) x + 4.0f), ry ((float) y + 4.0f), rw ((float) juce::jmax (0, width - 8)),
          rh ((float) juce::jmax (0, height - 8)), r (rw / 2.0f), cx (rx + rw / 2.0f), cy (ry + rh / 2.0f)
    {
    }
    // Members are initialised in this order, whatever the constructor's list says. rx, ry, rw and
    // rh must stay ahead of r, cx and cy, which are computed from them.
    float rx, ry, rw, rh, r, cx, cy;
};
} // namespace

void QuandrelLookAndFeel::drawKnobGlow (juce::Graphics& g, int x, int y, int width, int height) const
{
    const KnobGeometry k (x, y, width, height);
    // A radial gradient of radius 0 is undefined; such a knob's glow is its centre colour.
    if (k.r > 0.0f)
        g.setGradientFill (juce::ColourGradient (accentColour.withAlpha (0.35f), k.cx, k.cy, highlightColour.withAlpha (0.0f),
                                                 k.cx + k.r, k.cy, true));
    else
        g.setColour (accentColour.withAlpha (0.35f));
    // The ellipse takes the margin back and fills the whole slider area, but the gradient is
    // already transparent at radius r.
    g.fillEllipse (k.rx - 4.0f, k.ry - 4.0f, juce::jmax (0.0f, k.rw + 8.0f), juce::jmax (0.0f, k.rh + 8.0f));
}

void QuandrelLookAndFeel::drawKnobRing (juce::Graphics& g, int x, int y, int width, int height) const
{
    const KnobGeometry k (x, y, width, height);
    // The ring uses whatever colour g holds, so callers set it first.
    g.drawEllipse (k.rx, k.ry, k.rw, k.rh, 2.0f);
}

void QuandrelLookAndFeel::drawKnobBody (juce::Graphics& g, int x, int y, int width, int height) const
{
    const KnobGeometry k (x, y, width, height);
    if (k.r <= 0.0f)
        return;
    // The light point sits up and to the left. The two points are 0.6 r and 0.8 r apart on the
    // axes, which makes the gradient's radius exactly r.
    g.setGradientFill (juce::ColourGradient (knobBodyColour.brighter (0.15f), k.cx - 0.3f * k.r, k.cy - 0.4f * k.r,
                                             knobBodyColour.darker (0.3f), k.cx + 0.3f * k.r, k.cy + 0.4f * k.r, true));
    g.fillEllipse (k.rx + 2.0f, k.ry + 2.0f, juce::jmax (0.0f, k.rw - 4.0f), juce::jmax (0.0f, k.rh - 4.0f));
}

const QuandrelLookAndFeel::KnobLayers& QuandrelLookAndFeel::knobLayers (int width, int height) const
{
    // The colours are part of the key, so changing one yields new images instead of stale ones.
    const juce::uint32 colours[3] = { accentColour.getARGB(), highlightColour.getARGB(), knobBodyColour.getARGB() };
    for (const auto& layers : knobLayerCache)
        if (layers.width == width && layers.height == height && std::equal (colours, colours + 3, layers.colours))
            return layers;

    // A window shows a few knob sizes at a time; older sizes go.
    if (knobLayerCache.size() >= 8)
        knobLayerCache.erase (knobLayerCache.begin());

    KnobLayers layers;
    layers.width = width;
    layers.height = height;
    std::copy (colours, colours + 3, layers.colours);
    layers.glow = juce::Image (juce::Image::ARGB, width, height, true);
    layers.body = juce::Image (juce::Image::ARGB, width, height, true);
    {
        // The block ends the Graphics object before its image is moved into the cache.
        juce::Graphics g (layers.glow);
        drawKnobGlow (g, 0, 0, width, height);
    }
    {
        juce::Graphics g (layers.body);
        drawKnobBody (g, 0, 0, width, height);
    }
    knobLayerCache.push_back (std::move (layers));
    return knobLayerCache.back();
}

void QuandrelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // Pixel for pixel, an image of a layer drawn once per size shows what drawing the layer
    // gives; that holds while one unit is one pixel.
    drawKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle,
              g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f);
}

void QuandrelLookAndFeel::drawKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, bool fromLayerImages) const
{
    const KnobGeometry k (x, y, width, height);
    const auto ring = accentColour.interpolatedWith (highlightColour, sliderPos);
    // A knob without a radius has no gradients worth keeping.
    const bool cached = fromLayerImages && width > 8 && height > 8;

    if (cached)
    {
        // Only the ring's colour follows the slider, so it is drawn fresh between the two images.
        // Both branches must keep the same order to look alike.
        const auto& layers = knobLayers (width, height);
        g.drawImageAt (layers.glow, x, y);
        g.setColour (ring);
        drawKnobRing (g, x, y, width, height);
        g.drawImageAt (layers.body, x, y);
    }
    else
    {
        drawKnobGlow (g, x, y, width, height);
        g.setColour (ring);
        drawKnobRing (g, x, y, width, height);
        drawKnobBody (g, x, y, width, height);
    }

    // Angle 0 points straight up and grows clockwise, hence sin for x and minus cos for y. From -2
    // to 2, a position of 0.5 gives 0 and puts the tip directly above the centre.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const float length = k.r - 4.0f;
    const juce::Point<float> tip (k.cx + std::sin (angle) * length, k.cy - std::cos (angle) * length);
    juce::Path pointer;
    pointer.startNewSubPath (k.cx, k.cy);
    pointer.lineTo (tip);
    g.setColour (ring.brighter (0.5f));
    g.strokePath (pointer, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xe6ffffff));
    g.fillEllipse (tip.x - 2.5f, tip.y - 2.5f, 5.0f, 5.0f);
}

void QuandrelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const juce::Rectangle<float> b (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    const bool on = button.getToggleState();

    // Pressed outranks hovered, and hovered outranks the toggle state: a lit button goes from 0.85
    // to 0.75 under the mouse.
    float opacity = on ? 0.85f : 0.5f;
    if (button.isDown())
        opacity = 0.95f;
    else if (button.isOver())
        opacity = 0.75f;

    const juce::Colour first (on ? cyan : pink), second (on ? pink : cyan);
    g.setGradientFill (juce::ColourGradient (first.withAlpha (opacity), 1.0f, 1.0f, second.withAlpha (0.7f * opacity),
                                             w - 1.0f, h - 1.0f, false));
    g.fillRoundedRectangle (b, 4.0f);

    g.setColour (juce::Colour (pink).withAlpha (0.8f));
    g.drawRoundedRectangle (b, 4.0f, on ? 1.5f : 1.0f);
}

void QuandrelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto text = button.getButtonText();
    // The font is fitted to the button before drawing, so a long caption gets smaller instead of
    // being cut.
    g.setFont (fitFont (plainFont (buttonFontHeight), text, (float) button.getWidth(), (float) button.getHeight()));
    g.setColour (juce::Colour (0xf2ffffff));
    g.drawFittedText (text, 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, 1);
}

juce::Font QuandrelLookAndFeel::getLabelFont (juce::Label&)
{
    // The label's own font is not consulted, so labels with this look share one height.
    return plainFont (labelFontHeight);
}

void QuandrelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A label being edited shows its text editor instead.
    if (label.isBeingEdited())
        return;

    const auto text = label.getText();
    const auto font = getLabelFont (label);
    // The number of full-height lines that fit decides the method: a box of 40 with a font of 15
    // takes two lines unshrunk, one of 20 takes a single line that is fitted.
    const int lines = juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight()));
    g.setFont (lines == 1 ? fitFont (font, text, (float) label.getWidth(), (float) label.getHeight()) : font);
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (text, label.getLocalBounds(), label.getJustificationType(), lines);
}
