#pragma once

// A four-digit red seven-segment display imitation: the text over a faint "8888" of unlit
// segments, in a bold font that follows the display's own height.

#include <juce_gui_basics/juce_gui_basics.h>

class LCDDisplay : public juce::Component
{
public:
    LCDDisplay() = default;

    // Shown as given; callers keep it to four characters.
    void setText (const juce::String& newText);
    const juce::String& getText() const { return text; }

    void paint (juce::Graphics&) override;

private:
    juce::String text { "MRVX" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDDisplay)
};
