#pragma once

// Rendering helpers for the widget tests: paint into an image, find where something was
// drawn, compare colours with a tolerance for anti-aliasing and gradient tables.

#include "MorvexFont.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace editor_testing
{
// Sets the UI scale for one scope and puts the previous value back.
struct ScopedUiScale
{
    explicit ScopedUiScale (float scale) : saved (uiScale) { uiScale = scale; }
    ~ScopedUiScale() { uiScale = saved; }
    float saved;
};

// An ARGB image of the given size filled with the background, painted by the function.
inline juce::Image drawImage (int width, int height, juce::Colour background,
                              const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

// The component and its children as they paint themselves.
inline juce::Image renderComponent (juce::Component& component, juce::Colour background = {})
{
    return drawImage (component.getWidth(), component.getHeight(), background,
                      [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

// The smallest rectangle holding every pixel for which the predicate holds; empty if none.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, const std::function<bool (juce::Colour)>& isInk)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isInk (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

// Bright, nearly grey pixels: white text over the dark widget backgrounds.
inline bool isWhiteInk (juce::Colour c)
{
    const int lo = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
    const int hi = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    return c.getAlpha() > 0x80 && lo > 0x90 && hi - lo < 40;
}

// Clicks the button as the mouse would: press and release over it.
inline void click (juce::Button& button)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (5.0f, 5.0f);
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button,
                                  &button, now, at, now, 1, false);
    button.setVisible (true); // invisible buttons ignore the mouse
    auto& component = static_cast<juce::Component&> (button);
    component.mouseDown (press);
    component.mouseUp (press.withNewPosition (at));
}

// Every channel of the pixel within the tolerance of the expected ARGB value.
inline testing::AssertionResult colourNear (juce::Colour actual, juce::uint32 expected, int tolerance = 2)
{
    const juce::Colour e (expected);
    const bool ok = std::abs (actual.getAlpha() - e.getAlpha()) <= tolerance
                    && std::abs (actual.getRed() - e.getRed()) <= tolerance
                    && std::abs (actual.getGreen() - e.getGreen()) <= tolerance
                    && std::abs (actual.getBlue() - e.getBlue()) <= tolerance;
    if (ok)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel 0x" << actual.toDisplayString (true).toStdString() << ", expected 0x"
                                       << e.toDisplayString (true).toStdString() << " (+-" << tolerance << ")";
}

// The opaque result of painting the colour over an opaque background.
inline juce::uint32 over (juce::uint32 background, juce::uint32 colour)
{
    return juce::Colour (background).overlaidWith (juce::Colour (colour)).getARGB();
}
} // namespace editor_testing
