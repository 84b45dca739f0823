// The controls the Quandrel window binds itself: the 50 ms refresh (window size, Cycle fields,
// preset name, toggles), the Cycle fields, the four toggles and the Smooth knobs.

#include "TranswaveAudioProcessorEditor.h"

#include "TranswaveAudioProcessor.h"

#include <utility>

namespace
{
// Slot 0 means A and every other number means B, the same choice cycleEditor() makes.
const char* cycleSizeParameterId (int slot)
{
    return slot == 0 ? "cycleSizeA" : "cycleSizeB";
}
} // namespace

void TranswaveAudioProcessorEditor::timerCallback()
{
    // The processor's stored width drives the window, but not before ready is set. After
    // setSize(), resized() hands the width back, so the next tick normally finds nothing to do.
    const int width = processor.getGuiWidth();
    if (ready && width != getWidth())
        setSize (width, juce::roundToInt ((float) width * heightPerWidth));

    for (int slot = 0; slot < 2; ++slot)
    {
        // A field with the focus is skipped, or the tick would overwrite a number while it is
        // being typed. The comparison is by value: "02048" equals 2048 and stays, while an empty
        // field reads as 0 and is filled again.
        auto& field = cycleEditor (slot);
        const int size = currentCycleSize (slot);
        if (! field.hasKeyboardFocus (false) && cycleFieldValue (slot) != size)
            field.setText (juce::String (size), juce::dontSendNotification);
    }

    const auto name = processor.presetName;
    if (name.isNotEmpty() && name != presetLabel.getText())
        presetLabel.setText (name, juce::dontSendNotification);

    // The toggles follow their parameters when a preset, a state or the host changes them.
    const std::pair<juce::TextButton*, const char*> toggles[] = {
        { &interpButton, "frameInterp" }, { &perVoiceFilterButton, "filterPerVoice" },
        { &velToFrameButton, "velToFrame" }, { &evoCarryButton, "evoPhaseCarry" },
    };
    // dontSendNotification keeps onClick from running, so following a parameter does not write it
    // back to the host. An id without a parameter gives null and leaves its button alone.
    for (const auto& [button, parameterID] : toggles)
        if (const auto* raw = processor.apvts.getRawParameterValue (parameterID))
            if (button->getToggleState() != (raw->load() > 0.5f))
                button->setToggleState (raw->load() > 0.5f, juce::dontSendNotification);
}

juce::TextEditor& TranswaveAudioProcessorEditor::cycleEditor (int slot)
{
    return slot == 0 ? cycleEditorA : cycleEditorB;
}

const juce::TextEditor& TranswaveAudioProcessorEditor::cycleEditor (int slot) const
{
    return slot == 0 ? cycleEditorA : cycleEditorB;
}

int TranswaveAudioProcessorEditor::currentCycleSize (int slot) const
{
    return processor.getCycleSize (slot);
}

int TranswaveAudioProcessorEditor::cycleFieldValue (int slot) const
{
    // Empty text parses as 0, which callers treat as too small. The six-digit limit set in
    // setupCycleField() keeps typed values at or below 999999, so the cast to int loses nothing.
    return (int) cycleEditor (slot).getText().getLargeIntValue();
}

void TranswaveAudioProcessorEditor::setupCycleField (juce::TextEditor& field, int slot)
{
    field.setText (juce::String (processor.getCycleSize (slot)), juce::dontSendNotification);
    field.setInputRestrictions (6, "0123456789");
    field.setLookAndFeel (&customLook);
    // Leaving the field commits just as Return does, so a click elsewhere keeps the typed number.
    // Return and then leaving commits the same number twice.
    field.onReturnKey = [this, slot] { commitCycleField (slot); };
    field.onFocusLost = [this, slot] { commitCycleField (slot); };
    field.onEscapeKey = [this, slot] { revertCycleField (slot); };
    addAndMakeVisible (field);
}

void TranswaveAudioProcessorEditor::commitCycleField (int slot)
{
    // An empty field (0) or "8" is below 16 and goes back to the current size without touching the
    // parameter. "1024" is converted to the 0..1 scale that setValueNotifyingHost() expects.
    const int n = cycleFieldValue (slot);
    if (n < 16)
    {
        cycleEditor (slot).setText (juce::String (currentCycleSize (slot)), juce::dontSendNotification);
        return;
    }
    // The parameter's range holds n to 16 .. 65536; the slot's wavetable is cut with the new
    // size at its next load.
    if (auto* parameter = processor.apvts.getParameter (cycleSizeParameterId (slot)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) n));
}

void TranswaveAudioProcessorEditor::revertCycleField (int slot)
{
    // Nothing is committed here, but the focus stays in the field, so leaving it later commits the
    // restored size.
    auto& field = cycleEditor (slot);
    field.setText (juce::String (currentCycleSize (slot)), juce::dontSendNotification);
    field.moveCaretToEnd();
}

void TranswaveAudioProcessorEditor::setupToggle (juce::TextButton& button, const juce::String& parameterID)
{
    button.setLookAndFeel (&customLook);
    // JUCE flips the state before it calls onClick, so onToggleClicked() reads the new state. The
    // lambda copies the id, since the string passed in may be a temporary, but refers to the
    // button that holds it.
    button.setClickingTogglesState (true);
    const auto* raw = processor.apvts.getRawParameterValue (parameterID);
    button.setToggleState (raw != nullptr && raw->load() > 0.5f, juce::dontSendNotification);
    button.onClick = [this, &button, parameterID] { onToggleClicked (button, parameterID); };
    addAndMakeVisible (button);
}

void TranswaveAudioProcessorEditor::onToggleClicked (juce::TextButton& button, const juce::String& parameterID)
{
    // The host scale is already 0..1, so the two states need no conversion.
    if (auto* parameter = processor.apvts.getParameter (parameterID))
        parameter->setValueNotifyingHost (button.getToggleState() ? 1.0f : 0.0f);
}

void TranswaveAudioProcessorEditor::setupSmoothSlider (juce::Slider& slider, juce::Label& label, const juce::String& labelText)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&customLook);
    // The text has bytes outside ASCII, which a String made from a plain char pointer does not
    // accept; CharPointer_UTF8 has them read as UTF-8.
    slider.setTooltip (juce::String (juce::CharPointer_UTF8 ("Smooth: fade in/out at cycle edges (up to 5% of cycle length) "
                                                             "\xe2\x80\x94 helps avoid clicks with unusual cycle sizes")));
    addAndMakeVisible (slider);

    label.setText (labelText, juce::dontSendNotification);
    label.setFont (QuandrelLookAndFeel::plainFont (9.5f));
    label.setColour (juce::Label::textColourId, juce::Colour (QuandrelLookAndFeel::cyan));
    label.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (label);
}
