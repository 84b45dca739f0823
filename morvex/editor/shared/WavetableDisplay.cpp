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
    if (! repaintOnlyOnChange || takeSnapshot() != shown)
        repaint();
}

void WavetableDisplay::setSlot (int newSlot)
{
    if (binding.slotAt)
        slot = newSlot;
    repaint();
}

bool WavetableDisplay::Snapshot::operator== (const Snapshot& other) const
{
    return slot == other.slot && width == other.width && height == other.height && active == other.active
           && hover == other.hover && loaded == other.loaded && frameCount == other.frameCount
           && cycleSize == other.cycleSize && name == other.name && samples == other.samples;
}

WavetableDisplay::Snapshot WavetableDisplay::takeSnapshot() const
{
    Snapshot s;
    s.slot = slot;
    s.width = getWidth();
    s.height = getHeight();
    s.active = isActive();
    s.hover = hover;

    const int columns = s.width;
    const float position = getFramePosition(); // read once, before the lock
    auto& record = getSlotRecord();
    const juce::ScopedLock sl (record.lock);
    s.loaded = record.loaded;
    if (! s.loaded)
        return s;

    s.name = record.displayName;
    s.frameCount = record.frameCount;
    s.cycleSize = record.cycleSize;
    if (s.frameCount <= 0 || columns <= 0)
        return s;

    const float framePosition = (float) (s.frameCount - 1) * position;
    // A single column has no span to spread phases over; it shows phase 0.
    const double lastColumn = columns > 1 ? (double) (columns - 1) : 1.0;
    s.samples.resize ((size_t) columns);
    for (int x = 0; x < columns; ++x)
        s.samples[(size_t) x] = readFrameSample (record, framePosition, (double) x / lastColumn, false, 0.0f);
    return s;
}

const juce::Path& WavetableDisplay::waveformPath (const Snapshot& snapshot, float amplitude)
{
    const auto h = (float) snapshot.height;
    if (snapshot.samples != cachedWaveSamples || h != cachedWaveHeight || amplitude != cachedWaveAmplitude)
    {
        cachedWaveSamples = snapshot.samples;
        cachedWaveHeight = h;
        cachedWaveAmplitude = amplitude;
        cachedWave.clear();
        cachedWave.preallocateSpace ((int) snapshot.samples.size() * 3 + 3);
        for (size_t x = 0; x < snapshot.samples.size(); ++x)
        {
            const juce::Point<float> point ((float) x, h / 2.0f - amplitude * h * snapshot.samples[x]);
            if (x == 0)
                cachedWave.startNewSubPath (point);
            else
                cachedWave.lineTo (point);
        }
    }
    return cachedWave;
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

    for (const auto& path : files)
    {
        const juce::File file (path);
        if (file == juce::File() || ! file.hasFileExtension ("wav") || ! file.existsAsFile())
            continue;

        int frameSize = frameSizeProvider ? frameSizeProvider() : defaultFrameSize;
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
    return (slot % 2 != 0) ? mix > 0.5f : mix <= 0.5f;
}

juce::String WavetableDisplay::badgeText (int slotIndex)
{
    return "S" + juce::String (slotIndex / 2 + 1) + " OSC" + juce::String (slotIndex % 2 + 1);
}

void WavetableDisplay::paint (juce::Graphics& g)
{
    // Only a painting of the whole display takes a fresh snapshot: a part keeps showing the
    // moment the rest shows (the timer repaints the whole when the slot has moved on).
    if (g.getClipBounds().contains (getLocalBounds()) || shown.width != getWidth() || shown.height != getHeight())
        shown = takeSnapshot();
    if (painter != nullptr)
        painter (*this, g);
}
