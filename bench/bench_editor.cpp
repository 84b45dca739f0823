// Opens the Morvex window on the display (run it under Xvfb where there is none) at 1300 and
// 2600 pixels wide, with a wavetable in each displayed slot, and prints:
// - ms per full paint of the window into an image, as a repaint of the whole window draws
//   it (children from their kept drawings), and with every kept drawing thrown away first;
// - the CPU share of the idle window over 10 s with its timers running (process CPU time
//   over wall time; the X server's own work is not counted).

#include "MorvexAudioProcessor.h"
#include "MorvexAudioProcessorEditor.h"

#include "BenchSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace
{
// JUCE installs its own X error handler only inside a JUCEApplication; without one Xlib's
// default handler ends the process on the first asynchronous error.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

// 64 frames of 2048 samples, each frame a different mix of harmonics.
juce::MemoryBlock makeWavetable()
{
    constexpr int frames = 64, cycle = 2048;
    juce::AudioBuffer<float> buffer (1, frames * cycle);
    for (int f = 0; f < frames; ++f)
        for (int j = 0; j < cycle; ++j)
        {
            const double phase = juce::MathConstants<double>::twoPi * j / cycle;
            const double t = (double) f / (frames - 1);
            buffer.setSample (0, f * cycle + j, (float) (0.6 * std::sin (phase) + 0.3 * t * std::sin (3.0 * phase)
                                                         + 0.1 * (1.0 - t) * std::sin (7.0 * phase)));
        }

    return bench::encodeWav (buffer);
}

// Every child draws again at the next paint, and so does the window's own background.
void throwAwayKeptDrawings (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        child->repaint();
        throwAwayKeptDrawings (*child);
    }
}

double msPerPaint (MorvexAudioProcessorEditor& editor, bool keptDrawingsThrownAway, int rounds)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    double total = 0.0;
    for (int round = 0; round < rounds; ++round)
    {
        if (keptDrawingsThrownAway)
        {
            throwAwayKeptDrawings (editor);
            editor.resized(); // also drops the background drawing
        }
        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        total += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }
    return total / rounds;
}

void runWindow (MorvexAudioProcessor& processor, int width)
{
    processor.setGuiWidth (width);
    auto editor = std::make_unique<MorvexAudioProcessorEditor> (processor);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000); // mapped and painted once

    msPerPaint (*editor, false, 5); // warm-up
    const double kept = msPerPaint (*editor, false, 40);
    const double fresh = msPerPaint (*editor, true, 10);

    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10000);
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
    const double cpuShare = 100.0 * (cpuSeconds() - cpuBefore) / wall;

    std::printf ("%5d x %4d  %8.2f ms  %10.2f ms  %8.2f %%\n", editor->getWidth(), editor->getHeight(), kept, fresh, cpuShare);
    std::fflush (stdout);
    editor->removeFromDesktop();
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    XSetErrorHandler (ignoreXError);
    MorvexAudioProcessor processor;
    const auto table = makeWavetable();
    for (int slot = 0; slot < 2; ++slot)
        processor.loadSlotFromMemory (table, "bench.wav", 2048, slot);
    processor.framePositionDisplay[0] = 0.3f;
    processor.framePositionDisplay[1] = 0.7f;

    std::printf ("Morvex window: ms per full paint into an image (children from their kept drawings, and\n"
                 "with every kept drawing thrown away first), CPU share of the idle window over 10 s\n");
    std::printf ("%-11s  %11s  %13s  %10s\n", "size", "full paint", "fresh paint", "idle CPU");
    for (const int width : { 1300, 2600 })
        runWindow (processor, width);
    return 0;
}
