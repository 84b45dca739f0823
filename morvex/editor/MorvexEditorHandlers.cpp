// What the window's buttons do when clicked: select what is edited, step a choice
// parameter, switch an oscillator's effect bus, tap a tempo. Toggles and knobs need no
// handler: their attachments write their parameters.

#include "MorvexAudioProcessorEditor.h"

#include "MorvexAudioProcessor.h"

namespace
{
// The parameter's plain value (its normalised value clamped to 0 .. 1, through its range).
float plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
}

void setPlainValue (juce::RangedAudioParameter& parameter, float value)
{
    // The host call takes a normalised value, hence the conversion from the plain one.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
} // namespace

void MorvexAudioProcessorEditor::connectHandlers()
{
    // An index without a button is skipped, so the remaining handlers are still connected.
    auto onClick = [this] (int index, std::function<void()> handler)
    {
        if (auto* button = getButton (index))
            button->onClick = std::move (handler);
    };

    for (int i = 0; i < 4; ++i)
        onClick (i, [this, i] { selectSound (i); });
    onClick (15, [this] { selectOsc (0); });
    onClick (16, [this] { selectOsc (1); });
    onClick (21, [this] { stepModSource ("pitchModSrc"); });
    onClick (22, [this] { stepModSource ("waveModSrc"); });
    onClick (23, [this] { stepModSource ("filtModSrc"); });
    onClick (26, [this] { selectEnvelopePage ((envelopePage + 1) % 3); });
    onClick (27, [this] { stepChoice ("envMode", 3); });
    onClick (37, [this] { stepChoice ("filterType", 3); });
    onClick (55, [this] { stepChoice ("fxAlgo", numEffects); });
    onClick (56, [this] { toggleWetBus(); });
    onClick (67, [this] { tapTempo(); });
    // The edited Sound is read at the click, not when connecting: with Sound 1 selected, the two
    // LOAD buttons open slots 2 and 3.
    onClick (79, [this] { showWavetableMenu (2 * processor.getEditSound()); });
    onClick (80, [this] { showWavetableMenu (2 * processor.getEditSound() + 1); });
    onClick (105, [this] { stepOctave(); });

    presetLoadButton->onClick = [this] { browseForPresetToLoad(); };
    presetSaveButton->onClick = [this] { browseForPresetToSave(); };
}

void MorvexAudioProcessorEditor::stepChoice (const juce::String& parameterId, int count)
{
    if (auto* parameter = processor.apvts.getParameter (parameterId))
    {
        // Adding 0.5 before truncating rounds to the nearest choice, so 1.9999 counts as 2. With a
        // count of 3 the next step wraps to 0. The count must match the parameter's number of
        // choices.
        const int current = (int) (plainValue (*parameter) + 0.5f);
        setPlainValue (*parameter, (float) ((current + 1) % count));
    }
}

void MorvexAudioProcessorEditor::stepModSource (const juce::String& baseId)
{
    stepChoice (baseId + oscillatorSuffix (editedOsc), numModSources);
}

void MorvexAudioProcessorEditor::toggleWetBus()
{
    // The Sound's number ends the id: oscillator 0 of Sound 2 switches "fxBusA2".
    const auto id = (editedOsc == 0 ? "fxBusA" : "fxBusB") + juce::String (processor.getEditSound());
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
}

void MorvexAudioProcessorEditor::stepOctave()
{
    if (auto* parameter = processor.apvts.getParameter ("octave" + oscillatorSuffix (editedOsc)))
    {
        const int current = juce::roundToInt (plainValue (*parameter));
        // Steps through -2 .. 2 and wraps: 1 becomes 2, and 2 becomes (5 % 5) - 2 = -2. The inner
        // + 5 keeps the remainder non-negative for values below the range.
        setPlainValue (*parameter, (float) (((current + 3) % 5 + 5) % 5 - 2));
    }
    refreshOctaveButton();
}

void MorvexAudioProcessorEditor::tapTempo()
{
    const double now = clock();
    const double interval = now - lastTapMs;
    // Only gaps between 200 and 3000 ms set a tempo: 500 ms gives 120, while 2800 ms gives about
    // 21.4 and is raised to 25.
    if (lastTapMs > 0.0 && interval > 200.0 && interval < 3000.0)
        if (auto* tempo = processor.apvts.getParameter ("tempo"))
            setPlainValue (*tempo, juce::jlimit (25.0f, 320.0f, (float) (60000.0 / interval)));
    // Stored even when the gap was rejected, so after a long pause the first tap starts a new
    // measurement and the second sets the tempo.
    lastTapMs = now;
}
