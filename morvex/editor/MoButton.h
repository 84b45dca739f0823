#pragma once

// The Morvex button: a rounded dark pill that paints itself, optionally with a red LED at
// its left. The LED shows while the button is toggled on or while `lit` is set, so the
// editor can light buttons that do not toggle (selectors, mode buttons).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MoButton : public juce::TextButton
{
public:
    explicit MoButton (const juce::String& text);

    // A button set up the way the editor's button factories make it, with the given
    // look-and-feel; the caller adds it to its parent.
    static std::unique_ptr<MoButton> create (const juce::String& text, bool togglesOnClick,
                                             juce::LookAndFeel& lookAndFeel);
    static std::unique_ptr<MoButton> createPlain (const juce::String& text, juce::LookAndFeel& lookAndFeel);

    bool isLedOn() const { return lit || getToggleState(); }
    // Sets `lit` and repaints when it changes.
    void setLit (bool shouldBeLit);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool lit = false;
    bool hasLed = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoButton)
};
