#pragma once

// The marker of one editor section: a faint rule down its left edge and its title at the
// top. The section's frame and backing are painted by the editor, not here.

#include <juce_gui_basics/juce_gui_basics.h>

class SectionPanel : public juce::Component
{
public:
    explicit SectionPanel (const juce::String& sectionTitle) : title (sectionTitle) {}

    const juce::String& getTitle() const { return title; }

    void paint (juce::Graphics&) override;

private:
    const juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionPanel)
};
