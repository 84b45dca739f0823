/*
 * Draws one wavetable slot and turns a file drop into a load request to the processor. A timer
 * triggers the repaints, and each paint reads the slot afresh, so changes made elsewhere appear
 * without any notification. The drag callbacks communicate with paint through the hover flag
 * alone. While it is set, the drop prompt replaces the slot's contents.
 */
#include "WavetableDisplay.h"

#include "MorvexAudioProcessor.h"
#include "MorvexFont.h"

// The parameter is looked up by name once and its pointer kept, so repaints skip the search. An
// unknown name yields null, which isActive handles.
WavetableDisplay::WavetableDisplay (MorvexAudioProcessor& p, int slotIndex, const juce::String& displayTitle)
    : processor (p), slot (slotIndex), title (displayTitle),
      oscMixValue (p.apvts.getRawParameterValue ("oscMix"))
{
    startTimer (refreshIntervalMs);
}

WavetableDisplay::~WavetableDisplay()
{
    stopTimer();
}

void WavetableDisplay::timerCallback()
{
    repaint();
}

bool WavetableDisplay::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One matching name is enough, so a mixed selection is accepted. Only the ending is tested
    // here; filesDropped checks that the file exists.
    for (const auto& path : files)
        if (path.endsWithIgnoreCase (".wav"))
            return true;
    return false;
}

void WavetableDisplay::fileDragEnter (const juce::StringArray&, int, int)
{
    hover = true;
    repaint();
}

void WavetableDisplay::fileDragExit (const juce::StringArray&)
{
    hover = false;
    repaint();
}

void WavetableDisplay::filesDropped (const juce::StringArray& files, int, int)
{
    // The drop ends the drag, so the flag is cleared here as well as in fileDragExit; left set, it
    // would keep the prompt over the waveform.
    hover = false;
    repaint();

    for (const auto& path : files)
    {
        const juce::File file (path);
        // Skips other types, missing files and folders whose name ends in .wav. The first file
        // that passes is the only one tried, even if its load fails.
        if (file == juce::File() || ! file.hasFileExtension ("wav") || ! file.existsAsFile())
            continue;

        int frameSize = frameSizeProvider ? frameSizeProvider() : defaultFrameSize;
        // Too small a size is replaced by the default, not raised to the limit: 8 becomes 2048.
        if (frameSize < 16)
            frameSize = defaultFrameSize;

        // The outcome shows on the next repaint; a failed load leaves the slot as it was.
        processor.loadSlotFromFile (file, frameSize, slot);
        return;
    }
}

bool WavetableDisplay::isActive() const
{
    // Even slots belong to oscillator 1 and odd ones to oscillator 2. Without the parameter the
    // mix counts as 0.5, which makes the even slots active.
    const float mix = oscMixValue != nullptr ? oscMixValue->load() : 0.5f;
    return (slot % 2 != 0) ? mix > 0.5f : mix <= 0.5f;
}

juce::String WavetableDisplay::badgeText (int slotIndex)
{
    // Two slots make one sound: slot 5 gives 5 / 2 + 1 = 3 and 5 % 2 + 1 = 2, so "S3 OSC2".
    return "S" + juce::String (slotIndex / 2 + 1) + " OSC" + juce::String (slotIndex % 2 + 1);
}

void WavetableDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0520), 0.0f, 0.0f, juce::Colour (0xff051030), w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    const bool active = isActive();
    const juce::Rectangle<float> borderArea (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    if (active)
    {
        g.setColour (juce::Colour (0xe6ff6ec7));
        g.drawRoundedRectangle (borderArea, 6.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (0x806040a0));
        g.drawRoundedRectangle (borderArea, 6.0f, 1.0f);
    }

    const juce::Rectangle<float> badge (6.0f, 5.0f, 58.0f, 15.0f);
    // The gradient runs between the badge's own corners, (6, 5) and (6 + 58, 5 + 15) = (64, 20);
    // moving the badge means changing both.
    g.setGradientFill (active ? juce::ColourGradient (juce::Colour (0xffff6ec7), 6.0f, 5.0f, juce::Colour (0xff6ec6ff), 64.0f, 20.0f, false)
                              : juce::ColourGradient (juce::Colour (0xff6040a0), 6.0f, 5.0f, juce::Colour (0xff2a1060), 64.0f, 20.0f, false));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setColour (juce::Colour (0xf2ffffff));
    g.setFont (makeFont (12.0f, true));
    g.drawText (badgeText (slot), badge, juce::Justification::centred, true);

    const juce::Rectangle<float> whole (0.0f, 0.0f, w, h);
    // Drawn over the background, border and badge, then left early, so the slot's lock is not
    // taken during a drag.
    if (hover)
    {
        g.setColour (juce::Colour (0x44ffffff));
        g.fillRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f), 6.0f);
        g.setColour (juce::Colour (0xffff2e93));
        g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f), 6.0f, 2.0f);
        g.setColour (juce::Colour (0xe6ffffff));
        g.setFont (makeFont (13.0f, true));
        g.drawText ("Drop .wav here", whole, juce::Justification::centred, true);
        return;
    }

    auto& s = processor.getSlot (slot);
    bool loaded;
    {
        const juce::ScopedLock sl (s.lock);
        loaded = s.loaded;
    }
    if (! loaded)
    {
        g.setColour (juce::Colour (0xb26040a0));
        g.setFont (makeFont (12.0f, true));
        g.drawText ("Drop .wav  or  LOAD", whole, juce::Justification::centred, true);
        return;
    }

    // Name and counts in one lock entry, so a load in between cannot mix two wavetables.
    juce::String name;
    int frameCount, cycleSize;
    {
        const juce::ScopedLock sl (s.lock);
        name = s.displayName;
        frameCount = s.frameCount;
        cycleSize = s.cycleSize;
    }

    g.setColour (juce::Colour (0xaaff6ec7));
    g.setFont (makeFont (12.0f, true));
    // Starts 8 pixels after the badge, which ends at 64, and keeps 8 free on the right. The nested
    // limits stop a narrow display from giving a negative width.
    g.drawText (name, juce::Rectangle<int> { 72, 5, juce::roundToInt (juce::jmax (0.0f, juce::jmax (0.0f, w - 72.0f) - 8.0f)), 15 },
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xaa6ec6ff));
    g.setFont (makeFont (11.0f, false));
    g.drawText (juce::String (frameCount) + " fr  " + juce::String (cycleSize) + " smp",
                juce::Rectangle<int> { 4, 5, juce::roundToInt (juce::jmax (0.0f, w - 8.0f)), 14 }, juce::Justification::topRight, true);

    const int columns = (int) w;
    if (frameCount <= 0 || columns <= 0)
        return;

    const float position = processor.framePositionDisplay[(size_t) juce::jlimit (0, MorvexAudioProcessor::numSlots - 1, slot)].load();
    // Scaled by the last index, not the count, so position 1 is the last frame. With 64 frames,
    // 0.5 gives 31.5, a place between two frames.
    const float framePosition = (float) (frameCount - 1) * position;

    // A single column has no span to spread phases over; it shows phase 0.
    const double lastColumn = columns > 1 ? (double) (columns - 1) : 1.0;
    juce::Path wave;
    for (int x = 0; x < columns; ++x)
    {
        float v;
        {
            const juce::ScopedLock sl (s.lock);
            // The phase runs from 0 in the first column to 1 in the last, so one whole cycle fills
            // the width.
            v = readFrameSample (s, framePosition, (double) x / lastColumn, false, 0.0f);
        }
        // Subtracted because y grows downwards. At a height of 150, samples of 1 and -1 land at 18
        // and 132, which leaves 12 % free above and below.
        const juce::Point<float> point ((float) x, h / 2.0f - 0.38f * h * v);
        if (x == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    if (active)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffff6ec7), 0.0f, 0.0f, juce::Colour (0xff6ec6ff), w, h, false));
    else
        g.setColour (juce::Colour (0x996040a0));
    g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
