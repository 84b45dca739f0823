/*
 * Runs the slot widget: the timer started in the constructor keeps asking for repaints, and paint
 * hands the drawing to the function the instrument supplied. A dropped file goes through the
 * binding's load function into the slot.
 */
#include "WavetableDisplay.h"

WavetableDisplay::WavetableDisplay (juce::AudioProcessor& p, SlotBinding slotBinding, Painter paintFunction, int slotIndex,
                                    const juce::String& displayTitle)
    : processor (p), slot (slotIndex), title (displayTitle), binding (std::move (slotBinding)), painter (paintFunction)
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
    hover = false;
    repaint();

    // Loads at most one file: entries that are not existing .wav files are passed over, and the
    // first usable one ends the loop.
    for (const auto& path : files)
    {
        const juce::File file (path);
        if (file == juce::File() || ! file.hasFileExtension ("wav") || ! file.existsAsFile())
            continue;

        int frameSize = frameSizeProvider ? frameSizeProvider() : defaultFrameSize;
        // Sizes below 16, zero and negative ones included, fall back to 2048.
        if (frameSize < 16)
            frameSize = defaultFrameSize;

        // The outcome shows on the next repaint; a failed load leaves the slot as it was.
        if (binding.load)
            binding.load (file, frameSize);
        return;
    }
}

bool WavetableDisplay::isActive() const
{
    const float mix = binding.oscMix != nullptr ? binding.oscMix->load() : 0.5f;
    // Odd slots belong to the second oscillator: at a mix of exactly 0.5, slot 2 is active and
    // slot 3 is not.
    return (slot % 2 != 0) ? mix > 0.5f : mix <= 0.5f;
}

juce::String WavetableDisplay::badgeText (int slotIndex)
{
    // Two slots per sound: slot 5 gives 5 / 2 + 1 = 3 and 5 % 2 + 1 = 2, hence "S3 OSC2".
    return "S" + juce::String (slotIndex / 2 + 1) + " OSC" + juce::String (slotIndex % 2 + 1);
}

void WavetableDisplay::paint (juce::Graphics& g)
{
    if (painter != nullptr)
        painter (*this, g);
}
