// Real-time behaviour beside state saves: renders 30 s (--seconds) of a held chord in
// 256-sample blocks at 48 kHz, one block per block period as a device would ask for them,
// with a 16 MiB wavetable (--megabytes) in a slot while another thread saves the state over
// and over, as a host's autosave would. Prints the longest block and the 99.9th percentile
// against the block's budget, for Morvex and for Quandrel (--processor morvex|quandrel|both).
// The rendering thread asks for real-time priority, as a host's audio thread has (it keeps
// normal priority where that is refused, and says so). --unpaced renders the blocks back to
// back; --no-saves leaves the saving thread out (for comparison); --worst N lists the N
// longest blocks by index. Target: the longest block under a fifth of the budget (about 1 ms).
//
// The machine's own stalls: after each instrument, the same number of blocks of a fixed
// arithmetic loop as long as the instrument's median block runs at the same pacing and
// priority. Its longest block is what the machine adds to any work of that length (a virtual
// machine's host may stop the core for a millisecond). --repeat R renders the same blocks R
// times, from the same start, and also prints the longest of each block's least time over
// the R runs: the render's own longest block, with stalls that do not come back at the same
// block left out (the saves run in every repeat; their waits show in the first figures).

#include "BenchSupport.h"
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
    int worst = 0, repeat = 1;
};

struct Figures
{
    double longest = 0.0, p999 = 0.0, median = 0.0;
    int over = 0;
};

Figures figuresOf (const std::vector<double>& times, double budget)
{
    auto sorted = times;
    std::sort (sorted.begin(), sorted.end());
    Figures f;
    f.longest = sorted.back();
    f.p999 = sorted[(size_t) std::min<double> ((double) sorted.size() - 1, std::ceil (0.999 * (double) sorted.size()) - 1)];
    f.median = sorted[sorted.size() / 2];
    f.over = (int) std::count_if (times.begin(), times.end(), [budget] (double t) { return t >= budget / 5.0; });
    return f;
}

// `blocks` blocks, each one call of `work`, paced as a device asks for them; the times in ms.
template <typename Work>
std::vector<double> timeBlocks (int blocks, bool paced, Work&& work)
{
    const auto period = std::chrono::duration<double> (blockSize / rate);
    std::vector<double> times ((size_t) blocks);
    const auto start = Clock::now();
    for (int b = 0; b < blocks; ++b)
    {
        if (paced)
            std::this_thread::sleep_until (start + std::chrono::duration_cast<Clock::duration> (period * b));
        const auto t0 = Clock::now();
        work();
        times[(size_t) b] = std::chrono::duration<double, std::milli> (Clock::now() - t0).count();
    }
    return times;
}

// A fixed chain of arithmetic: the same instructions every call, touching no memory.
volatile float fixedWorkSink = 0.0f;

void fixedWork (long steps)
{
    float acc = 0.0f;
    for (long i = 0; i < steps; ++i)
        acc = acc * 0.9999f + 1.0f;
    fixedWorkSink = acc;
}

// Steps of fixedWork that take `ms` back to back (the fastest of a few tries).
long fixedWorkSteps (double ms)
{
    constexpr long probe = 200000;
    double fastest = 1.0e9;
    for (int k = 0; k < 20; ++k)
    {
        const auto t0 = Clock::now();
        fixedWork (probe);
        fastest = std::min (fastest, std::chrono::duration<double, std::milli> (Clock::now() - t0).count());
    }
    return std::max (1L, (long) ((double) probe * ms / std::max (fastest, 1.0e-6)));
}

// The machine's stalls beside work of `ms` per block: the same pacing, priority and count.
void printMachineFloor (const char* name, double ms, int blocks, bool paced, double budget)
{
    const long steps = fixedWorkSteps (ms);
    const auto f = figuresOf (timeBlocks (blocks, paced, [steps] { fixedWork (steps); }), budget);
    std::printf ("%-9s the machine: %d blocks of fixed arithmetic (%.3f ms back to back, the median above)  longest %6.3f ms (%5.1f %%)  99.9th %6.3f ms  median %6.3f ms  %d over a fifth of the budget\n",
                 name, blocks, ms, f.longest, 100.0 * f.longest / budget, f.p999, f.median, f.over);
}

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
    return bench::encodeWav (audio);
}

juce::MemoryBlock smallWavetable()
{
    juce::AudioBuffer<float> audio (1, cycle * 8);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * (1 + i / cycle) * (i % cycle) / cycle));
    return bench::encodeWav (audio);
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

// One render of the blocks from a fresh processor: the block times, or empty if the
// wavetables did not load.
template <typename Processor>
std::vector<double> renderOnce (const char* name, const Options& options, const juce::MemoryBlock& large,
                                const juce::MemoryBlock& small, int& saveCount, size_t& stateSize)
{
    auto processor = std::make_unique<Processor>();
    auto& p = *processor;
    p.prepareToPlay (rate, blockSize);
    if (! p.loadSlotFromMemory (large, "large.wav", cycle, 0) || ! p.loadSlotFromMemory (small, "small.wav", cycle, 1))
    {
        std::fprintf (stderr, "%s: the wavetables did not load\n", name);
        return {};
    }

    juce::MemoryBlock firstState;
    p.getStateInformation (firstState);
    stateSize = firstState.getSize();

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
    auto times = timeBlocks (blocks, options.paced, [&] { p.processBlock (buffer, midi); });
    stop = true;
    if (saver.joinable())
        saver.join();
    saveCount = saves.load();
    return times;
}

template <typename Processor>
bool run (const char* name, const Options& options, const juce::MemoryBlock& large, const juce::MemoryBlock& small)
{
    const double budget = 1000.0 * blockSize / rate;
    int saves = 0;
    size_t stateSize = 0;
    const auto times = renderOnce<Processor> (name, options, large, small, saves, stateSize);
    if (times.empty())
        return false;
    const int blocks = (int) times.size();
    const auto f = figuresOf (times, budget);
    std::printf ("%-9s %5d blocks  %4d saves of %6.2f MiB  longest %6.3f ms (%5.1f %% of %.2f ms)  99.9th %6.3f ms (%5.1f %%)  median %6.3f ms  %d over a fifth of the budget\n",
                 name, blocks, saves, (double) stateSize / (1024.0 * 1024.0), f.longest, 100.0 * f.longest / budget,
                 budget, f.p999, 100.0 * f.p999 / budget, f.median, f.over);
    if (options.saves && stateSize < large.getSize() / 2)
        std::printf ("%-9s the state holds no wavetable bytes: the saves do not read the slots\n", name);

    auto least = times;
    for (int r = 1; r < options.repeat; ++r)
    {
        const auto again = renderOnce<Processor> (name, options, large, small, saves, stateSize);
        if (again.size() != least.size())
            return false;
        for (size_t b = 0; b < least.size(); ++b)
            least[b] = std::min (least[b], again[b]);
    }
    if (options.repeat > 1)
    {
        const auto l = figuresOf (least, budget);
        std::printf ("%-9s each block's least of %d runs: longest %6.3f ms (%5.1f %%)  99.9th %6.3f ms  median %6.3f ms  %d over a fifth of the budget\n",
                     name, options.repeat, l.longest, 100.0 * l.longest / budget, l.p999, l.median, l.over);
    }

    if (options.worst > 0)
    {
        std::vector<int> order ((size_t) blocks);
        for (int b = 0; b < blocks; ++b)
            order[(size_t) b] = b;
        std::sort (order.begin(), order.end(), [&] (int x, int y) { return times[(size_t) x] > times[(size_t) y]; });
        for (int k = 0; k < std::min (options.worst, blocks); ++k)
        {
            const auto b = (size_t) order[(size_t) k];
            std::printf ("%-9s   block %5d  %6.3f ms", name, (int) b, times[b]);
            if (options.repeat > 1)
                std::printf ("  (least of %d runs %6.3f ms)", options.repeat, least[b]);
            std::printf ("\n");
        }
    }

    printMachineFloor (name, f.median, blocks, options.paced, budget);
    return true;
}

void usage()
{
    std::fprintf (stderr, "usage: bench_realtime [--seconds S] [--megabytes M] [--processor morvex|quandrel|both] [--unpaced] [--no-saves] [--repeat R] [--worst N]\n");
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
        else if (std::strcmp (a, "--worst") == 0 && hasValue)
            options.worst = std::max (0, std::atoi (argv[++i]));
        else if (std::strcmp (a, "--repeat") == 0 && hasValue)
            options.repeat = std::clamp (std::atoi (argv[++i]), 1, 20);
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
