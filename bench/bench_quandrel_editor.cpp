// Paints the Quandrel window with both wavetables loaded and prints the milliseconds of one
// full paint at 1190 and 2380 wide (the first one, which also draws the background once for
// the size, and the mean of the following ones), then shows the window on the display and
// prints the share of one core it takes while idle for 10 s. Needs a display (xvfb-run).

#include "TranswaveAudioProcessor.h"
#include "TranswaveAudioProcessorEditor.h"

#include "BenchSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{
// Outside a JUCEApplication nothing replaces Xlib's default handler, which ends the process on
// any asynchronous error of the virtual display.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

juce::MemoryBlock sineFrames (int frames, int cycle)
{
    juce::AudioBuffer<float> buffer (1, frames * cycle);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const int frame = i / cycle;
        const double phase = (double) (i % cycle) / cycle;
        buffer.setSample (0, i, (float) (std::sin (6.283185307 * phase * (1 + frame % 4)) * 0.8));
    }
    return bench::encodeWav (buffer);
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    XSetErrorHandler (ignoreXError);

    TranswaveAudioProcessor processor;
    processor.loadSlotFromMemory (sineFrames (64, 2048), "bench A.wav", 2048, 0);
    processor.loadSlotFromMemory (sineFrames (32, 1024), "bench B.wav", 1024, 1);
    processor.firstVoiceEvoPhase.store (0.37f);

    TranswaveAudioProcessorEditor editor (processor);
    constexpr int paints = 40;
    for (int width : { 1190, 2380 })
    {
        editor.setSize (width, juce::roundToInt ((float) width * TranswaveAudioProcessorEditor::heightPerWidth));
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

        auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        const double first = millisecondsSince (start);

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < paints; ++i)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        std::printf ("full paint at %d x %d: %.2f ms (first paint %.2f ms)\n", editor.getWidth(), editor.getHeight(),
                     millisecondsSince (start) / paints, first);
        std::fflush (stdout);
    }

    editor.setSize (1190, 804);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    constexpr int idleMs = 10000;
    const double cpuStart = processCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (idleMs);
    const double cpu = processCpuSeconds() - cpuStart;
    const double wall = millisecondsSince (wallStart) / 1000.0;
    std::printf ("idle window at 1190 x 804: %.1f %% of one core over %.1f s\n", 100.0 * cpu / wall, wall);
    return 0;
}
