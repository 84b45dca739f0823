// Real-time behaviour beside state saves: renders 30 s (--seconds) of a held chord in
// 256-sample blocks at 48 kHz, one block per block period as a device would ask for them,
// with a 16 MiB wavetable (--megabytes) in a slot while another thread saves the state over
// and over, as a host's autosave would. Prints the longest block and the 99.9th percentile
// against the block's budget, for Morvex and for Quandrel (--processor morvex|quandrel|both).
// The rendering thread asks for real-time priority, as a host's audio thread has (it keeps
// normal priority where that is refused, and says so). --unpaced renders the blocks back to
// back; --no-saves leaves the saving thread out (for comparison). Target: the longest block under a fifth of the budget (about 1 ms).

#include "MorvexAudioProcessor.h"
#include "TranswaveAudioProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if JUCE_LINUX
 #include <pthread.h>
 #include <sched.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int cycle = 2048;

struct Options
{
    double seconds = 30.0;
    double megabytes = 16.0;
    bool morvex = true, quandrel = true, paced = true, saves = true;
};

// A 16-bit mono WAV of about `megabytes` MiB: frames of 1 .. 32 harmonics with a little noise
// (what a resampled instrument gives), so that the archive's compression works as for a real file.
juce::MemoryBlock largeWavetable (double megabytes)
{
    const int samples = (int) std::min<double> ((double) maxWavetableSamples, megabytes * 1024.0 * 1024.0 / 2.0) / cycle * cycle;
    juce::AudioBuffer<float> audio (1, samples);
    juce::Random random (5);
    std::vector<float> sine (cycle);
    for (int j = 0; j < cycle; ++j)
        sine[(size_t) j] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * j / cycle);
    auto* out = audio.getWritePointer (0);
    for (int f = 0; f < samples / cycle; ++f)
    {
        const int harmonic = 1 + f % 32;
        for (int j = 0; j < cycle; ++j)
            out[f * cycle + j] = 0.6f * sine[(size_t) ((j * harmonic) % cycle)] + 0.05f * (random.nextFloat() - 0.5f);
    }
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (block, false), rate, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, samples);
    writer.reset();
    return block;
}

juce::MemoryBlock smallWavetable()
{
    juce::AudioBuffer<float> audio (1, cycle * 8);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * (1 + i / cycle) * (i % cycle) / cycle));
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (block, false), rate, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();
    return block;
}

// Gives the calling thread a real-time priority, as a host gives its audio thread, so that
// the figures show the render and its waits rather than the other programs of the machine.
bool makeRealtime()
{
#if JUCE_LINUX
    sched_param param {};
    param.sched_priority = std::min (80, sched_get_priority_max (SCHED_FIFO));
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
#else
    return false;
#endif
}

template <typename Processor>
bool run (const char* name, const Options& options, const juce::MemoryBlock& large, const juce::MemoryBlock& small)
{
    auto processor = std::make_unique<Processor>();
    auto& p = *processor;
    p.prepareToPlay (rate, blockSize);
    if (! p.loadSlotFromMemory (large, "large.wav", cycle, 0) || ! p.loadSlotFromMemory (small, "small.wav", cycle, 1))
    {
        std::fprintf (stderr, "%s: the wavetables did not load\n", name);
        return false;
    }

    juce::MemoryBlock firstState;
    p.getStateInformation (firstState);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int note : { 36, 48, 55, 60, 64, 67, 72, 79 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi); // the chord starts before the measurement
    midi.clear();

    std::atomic<bool> stop { false };
    std::atomic<int> saves { 0 };
    std::thread saver;
    if (options.saves)
        saver = std::thread ([&]
        {
            juce::MemoryBlock state;
            while (! stop.load())
            {
                p.getStateInformation (state);
                saves.fetch_add (1);
            }
        });

    const int blocks = (int) std::ceil (options.seconds * rate / blockSize);
    const auto period = std::chrono::duration<double> (blockSize / rate);
    std::vector<double> times ((size_t) blocks);
    const auto start = Clock::now();
    for (int b = 0; b < blocks; ++b)
    {
        if (options.paced)
            std::this_thread::sleep_until (start + std::chrono::duration_cast<Clock::duration> (period * b));
        const auto t0 = Clock::now();
        p.processBlock (buffer, midi);
        times[(size_t) b] = std::chrono::duration<double, std::milli> (Clock::now() - t0).count();
    }
    stop = true;
    if (saver.joinable())
        saver.join();

    auto sorted = times;
    std::sort (sorted.begin(), sorted.end());
    const double budget = 1000.0 * blockSize / rate;
    const double longest = sorted.back();
    const double p999 = sorted[(size_t) std::min<double> ((double) sorted.size() - 1, std::ceil (0.999 * (double) sorted.size()) - 1)];
    const double median = sorted[sorted.size() / 2];
    const auto over = std::count_if (times.begin(), times.end(), [budget] (double t) { return t >= budget / 5.0; });
    std::printf ("%-9s %5d blocks  %4d saves of %6.2f MiB  longest %6.3f ms (%5.1f %% of %.2f ms)  99.9th %6.3f ms (%5.1f %%)  median %6.3f ms  %d over a fifth of the budget\n",
                 name, blocks, saves.load(), (double) firstState.getSize() / (1024.0 * 1024.0), longest, 100.0 * longest / budget,
                 budget, p999, 100.0 * p999 / budget, median, (int) over);
    if (options.saves && firstState.getSize() < large.getSize() / 2)
        std::printf ("%-9s the state holds no wavetable bytes: the saves do not read the slots\n", name);
    return true;
}

void usage()
{
    std::fprintf (stderr, "usage: bench_realtime [--seconds S] [--megabytes M] [--processor morvex|quandrel|both] [--unpaced] [--no-saves]\n");
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp (a, "--seconds") == 0 && hasValue)
            options.seconds = std::max (0.1, std::atof (argv[++i]));
        else if (std::strcmp (a, "--megabytes") == 0 && hasValue)
            options.megabytes = std::max (0.01, std::atof (argv[++i]));
        else if (std::strcmp (a, "--processor") == 0 && hasValue)
        {
            const char* which = argv[++i];
            options.morvex = std::strcmp (which, "quandrel") != 0;
            options.quandrel = std::strcmp (which, "morvex") != 0;
            if (! options.morvex && ! options.quandrel)
                return usage(), 2;
            if (std::strcmp (which, "morvex") != 0 && std::strcmp (which, "quandrel") != 0 && std::strcmp (which, "both") != 0)
                return usage(), 2;
        }
        else if (std::strcmp (a, "--unpaced") == 0)
            options.paced = false;
        else if (std::strcmp (a, "--no-saves") == 0)
            options.saves = false;
        else
            return usage(), 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const bool realtime = options.paced && makeRealtime();
    const auto large = largeWavetable (options.megabytes);
    const auto small = smallWavetable();
    std::printf ("48 kHz, %d-sample blocks, %s%s, a %.2f MiB wavetable in slot 0, 8 held notes, %s\n", blockSize,
                 options.paced ? "one block per block period" : "blocks back to back",
                 realtime ? " at real-time priority" : (options.paced ? " at normal priority (other programs may preempt it)" : ""),
                 (double) large.getSize() / (1024.0 * 1024.0), options.saves ? "a thread saving the state continuously" : "no saves");
    bool ok = true;
    if (options.morvex)
        ok = run<MorvexAudioProcessor> ("Morvex", options, large, small) && ok;
    if (options.quandrel)
        ok = run<TranswaveAudioProcessor> ("Quandrel", options, large, small) && ok;
    return ok ? 0 : 1;
}
