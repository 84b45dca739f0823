// Renders a fixed Quandrel patch and prints the real-time factor, the cost per voice-sample
// and a digest of the output samples. Sixteen notes held on both slots (a 256-frame
// wavetable of 2048 samples in each), scanned through the evo curves with LFO-moved frame
// positions, the global filter following its envelope, chorus and reverb on; 48 kHz in
// 512-sample blocks.
//
//   bench_quandrel [--seconds S] [--repeat N] [--patch SEED]
//
// --repeat N renders the patch N times and prints the fastest run: on a shared machine the
// other runs measure the neighbours as well. --patch SEED gives every parameter a random
// value drawn from SEED (1 and up) after the fixed patch and releases the notes halfway. Speed work on the engine must leave
// the digest of every patch unchanged.

#include "BenchSupport.h"
#include "TranswaveAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int frames = 256;
constexpr int cycle = 2048;

struct Figures
{
    int voices = 0;
    double audioSeconds = 0.0, elapsed = 0.0, voiceSamples = 0.0;
    std::uint64_t digest = bench::digestStart;
};

void set (TranswaveAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.getValueTreeState().getParameter (id);
    if (parameter == nullptr)
        std::fprintf (stderr, "no parameter %s\n", id), std::exit (1);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Every parameter at a value drawn from the seed, but the gain, the window and the cycle sizes.
void randomisePatch (TranswaveAudioProcessor& p, int seed)
{
    juce::Random random (seed);
    bench::randomiseParameters (p, random, [] (const juce::String& id)
    {
        return id == "gain" || id == "guiWidth" || id.startsWith ("cycleSize");
    });
    // Each effect that is off at its lowest value is off in about half the patches.
    for (const char* id : { "jumpProb", "ringMod", "grit", "frameSnap", "wtSmooth", "wtSmoothB", "noiseLevel",
                            "evoLFODepth", "posLFODepth", "pitchEnvAmt", "glide", "pitchLFO", "chorusDepth", "stereoPhase" })
        if (random.nextBool())
            set (p, id, std::strcmp (id, "pitchEnvAmt") == 0 ? 0.0f : p.getValueTreeState().getParameter (id)->getNormalisableRange().start);
    if (random.nextBool())
        set (p, "bitCrush", 16.0f);
}

Figures runPatch (double seconds, const juce::MemoryBlock& table, int patchSeed)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (sampleRate, blockSize);
    for (int slot = 0; slot < TranswaveAudioProcessor::numSlots; ++slot)
        if (! p.loadSlotFromMemory (table, "bench.wav", cycle, slot))
            std::fprintf (stderr, "wavetable did not load\n"), std::exit (1);

    set (p, "evoTime", 3.0f);
    set (p, "evoTimeB", 5.0f);
    set (p, "evoLFODepth", 0.2f);
    set (p, "posLFODepth", 0.2f);
    set (p, "twAmt", 0.3f);
    set (p, "twSus", 0.4f);
    set (p, "filterFreq", 3000.0f);
    set (p, "filterQ", 2.0f);
    set (p, "filterEnvAmt", 0.4f);
    set (p, "filterSus", 0.3f);
    set (p, "filterLFODep", 0.3f);
    set (p, "spread", 10.0f);
    set (p, "uniDetune", 8.0f);
    set (p, "stereoPhase", 0.25f);
    set (p, "chorusDepth", 0.3f);
    set (p, "reverbWet", 0.3f);
    set (p, "gain", 0.3f);
    if (patchSeed > 0)
        randomisePatch (p, patchSeed);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int v = 0; v < TranswaveAudioProcessor::numVoices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * v, (juce::uint8) (80 + v)), 0);

    const int blocks = (int) std::ceil (seconds * sampleRate / blockSize);
    Figures figures;
    for (int b = 0; b < blocks; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        p.processBlock (buffer, midi);
        figures.elapsed += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        midi.clear();
        if (patchSeed > 0 && b == blocks / 2) // a random patch also plays its releases
            for (int v = 0; v < TranswaveAudioProcessor::numVoices; ++v)
                midi.addEvent (juce::MidiMessage::noteOff (1, 36 + 3 * v), 0);
        for (int c = 0; c < 2; ++c)
            bench::addToDigest (figures.digest, buffer.getReadPointer (c), blockSize);
        if (b == 0)
            for (int v = 0; v < TranswaveAudioProcessor::numVoices; ++v)
                figures.voices += p.getVoice (v).active ? 1 : 0;
    }
    figures.audioSeconds = (double) blocks * blockSize / sampleRate;
    figures.voiceSamples = (double) figures.voices * blocks * blockSize;
    return figures;
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 30.0;
    int repeats = 1, patchSeed = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--repeat") == 0 && i + 1 < argc) repeats = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--patch") == 0 && i + 1 < argc) patchSeed = std::atoi (argv[++i]);
    }

    const auto table = bench::encodeWav (bench::makeWavetableSamples (frames, cycle));
    std::printf ("48 kHz, 512-sample blocks, %d-frame wavetable of %d samples in both slots, chorus and reverb on\n",
                 frames, cycle);
    if (repeats > 1)
        std::printf ("fastest of %d runs\n", repeats);

    auto best = runPatch (seconds, table, patchSeed);
    for (int r = 1; r < repeats; ++r)
    {
        const auto again = runPatch (seconds, table, patchSeed);
        if (again.digest != best.digest)
            std::fprintf (stderr, "runs differ: digest %016llx, then %016llx\n", (unsigned long long) best.digest,
                          (unsigned long long) again.digest), std::exit (1);
        if (again.elapsed < best.elapsed)
            best = again;
    }

    if (patchSeed > 0)
        std::printf ("random patch %d: ", patchSeed);
    std::printf ("%2d voices  %6.1f s audio  %7.3f s  real-time factor %6.2f  %6.1f ns per voice-sample  digest %016llx\n",
                 best.voices, best.audioSeconds, best.elapsed, best.audioSeconds / best.elapsed,
                 best.voiceSamples > 0 ? best.elapsed * 1e9 / best.voiceSamples : 0.0, (unsigned long long) best.digest);
    return 0;
}
