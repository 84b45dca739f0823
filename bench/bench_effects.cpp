// Renders stereo noise at 48 kHz through every insert-effect algorithm and through the send
// reverb, and prints the real-time factor of each (seconds of audio per second of CPU).

#include "EffectsUnit.h"
#include "HallReverb.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// Number of passes over the one-second noise buffer, so each measurement covers five seconds of
// audio.
constexpr int seconds = 5;

struct Noise
{
    std::vector<float> left, right;
};

// One second of noise. The fixed seed gives repeated runs of the program the same input, so their
// figures can be compared.
Noise makeNoise()
{
    std::mt19937 generator (1234);
    std::uniform_real_distribution<float> draw (-0.5f, 0.5f);
    Noise n;
    for (int i = 0; i < static_cast<int> (sampleRate); ++i)
    {
        n.left.push_back (draw (generator));
        n.right.push_back (draw (generator));
    }
    return n;
}

// Replays the noise through `render` one stereo sample at a time; state inside the callable
// carries on from pass to pass. Five seconds of audio done in 0.05 s return 100. The outputs add
// up in `sink`, which ties the timed work to a value the caller uses.
template <typename Render>
double realTimeFactor (const Noise& noise, float& sink, Render render)
{
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < seconds; ++s)
        for (size_t i = 0; i < noise.left.size(); ++i)
        {
            // Copies, because `render` works in place and the same noise has to serve later passes
            // and algorithms.
            float l = noise.left[i], r = noise.right[i];
            render (l, r);
            sink += l + r;
        }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return seconds / elapsed.count();
}
} // namespace

int main()
{
    const auto noise = makeNoise();
    float sink = 0.0f;

    std::printf ("insert effects, stereo noise, %.0f Hz, amount 0.5, mix 0.5\n", sampleRate);
    std::printf ("%-4s %10s %8s\n", "algo", "realtime x", "cpu %");
    // Starts above any factor expected here, so the first algorithm replaces it.
    double slowest = 1.0e30;
    int slowestAlgorithm = 0;
    for (int algorithm = 0; algorithm < EffectsUnit::numAlgorithms; ++algorithm)
    {
        // A new unit for each algorithm keeps one algorithm's state out of the next figure;
        // preparing it stays outside the timed loop.
        EffectsUnit unit;
        unit.prepare (sampleRate);
        const double factor = realTimeFactor (noise, sink, [&] (float& l, float& r) { unit.process (l, r, algorithm, 0.5f, 0.5f); });
        std::printf ("%-4d %10.1f %8.3f\n", algorithm, factor, 100.0 / factor);
        if (factor < slowest)
        {
            slowest = factor;
            slowestAlgorithm = algorithm;
        }
    }
    std::printf ("slowest: algorithm %d at %.1f x real time\n", slowestAlgorithm, slowest);

    HallReverb reverb;
    reverb.prepare (sampleRate);
    applySendReverbVariation (reverb, 7);
    const double reverbFactor = realTimeFactor (noise, sink, [&] (float& l, float& r) { reverb.process (l, r, 1.0f); });
    std::printf ("send reverb (Huge Place): %.1f x real time, %.3f %% cpu\n", reverbFactor, 100.0 / reverbFactor);

    // Printing the sum makes it observable, so the optimiser cannot drop the processing that
    // produced it.
    std::printf ("(checksum %g)\n", static_cast<double> (sink));
    return 0;
}
