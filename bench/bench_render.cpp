// Renders a fixed 24-voice patch and prints the real-time factor and the cost per
// voice-sample. Four Sounds on, eight slots with a 256-frame wavetable, filters with
// envelope and LFO modulation, evo scanning and LFO-driven wave position.
//
//   bench_render [--seconds S] [--repeat N] [--effects ALGO | --effects-sweep] [--patch SEED] [--wav FILE]
//                [--voice-by-voice] [--lanes 4|8]
//
// --repeat N renders each patch N times and prints the fastest run: on a shared machine the
// other runs measure the neighbours as well.
// --effects turns the insert effect (algorithm ALGO, mix 0.5) and the send reverb on;
// --effects-sweep runs the patch once per representative algorithm and prints each figure.
// --patch SEED gives every parameter a random value drawn from SEED (1 and up) instead of
// the fixed patch. Each run prints a digest of its output samples: speed work on the
// renderer must leave the digest of every patch unchanged.
// --voice-by-voice turns the voice vectors off (the output stays the same); each run prints
// the share of voice blocks that rendered in them. --lanes picks the voices per vector (the
// default is the processor's own choice: 8 where the machine has AVX2, else 4).
// Between the blocks the program renders the same number of lean voices (LeanVoice.h) and
// prints the patch's cost in lean voices: a figure that holds from machine to machine.

#include "BenchSupport.h"
#include "LeanVoice.h"
#include "MorvexAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool voiceByVoice = false;
int laneWidth = 0; // 0: the processor's choice

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

struct Figures
{
    int voices = 0;
    double audioSeconds = 0.0, elapsed = 0.0, voiceSamples = 0.0;
    double leanElapsed = 0.0; // the same voice-samples as lean voices, measured between the patch's blocks
    long long blockVoices = 0, laneVoices = 0;
    std::uint64_t digest = bench::digestStart;
};

// Every parameter at a value drawn from the seed, skipping the ones that would silence
// the patch or stop it from sounding for the whole run.
void randomisePatch (MorvexAudioProcessor& p, int seed)
{
    juce::Random random (seed);
    bench::randomiseParameters (p, random, [] (const juce::String& id)
    {
        return id == "gain" || id.startsWith ("soundOn") || id.startsWith ("key") || id == "arpOn"
               || id.startsWith ("level") || id.startsWith ("oscAOn") || id.startsWith ("oscBOn");
    });
}

Figures runPatch (double seconds, int effectAlgorithm, const juce::MemoryBlock& table,
                  const std::vector<std::vector<float>>& leanTables, int frames, int cycle,
                  juce::AudioBuffer<float>* recording, int patchSeed)
{
    const double rate = 48000.0;
    const int blockSize = 512;
    resetSharedRandom();
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, blockSize);
    p.setLaneRendering (! voiceByVoice);
    if (laneWidth != 0 && ! p.setLaneWidth (laneWidth))
        std::fprintf (stderr, "%d voices per vector do not run on this machine\n", laneWidth), std::exit (1);

    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        if (! p.loadSlotFromMemory (table, "bench.wav", cycle, slot))
            std::fprintf (stderr, "wavetable did not load\n"), std::exit (1);

    auto set = [&p] (const char* id, float v) { p.setParameterValue (id, v); };
    set ("filterFreq", 2500.0f);
    set ("filterQ", 2.0f);
    set ("filterEnvAmt", 0.4f);
    set ("filterDec", 2.0f);
    set ("filterSus", 0.3f);
    set ("filterLFODep", 0.3f);
    set ("evoTime", 3.0f);
    set ("evoTimeB", 5.0f);
    set ("evoLFODepth", 0.2f);
    set ("posLFODepth", 0.2f);
    set ("waveModA", 0.3f);
    set ("filtModAmtB", 0.3f);
    set ("stereoPhase", 0.25f);
    set ("twAmt", 0.3f);
    set ("sustain", 0.8f);
    set ("spread", 10.0f);
    set ("uniDetune", 8.0f);
    set ("gain", 0.5f);
    for (int k = 0; k < 4; ++k)
        set (("soundOn" + juce::String (k)).toRawUTF8(), 1.0f);
    if (patchSeed > 0)
        randomisePatch (p, patchSeed);
    set ("fxAlgo", (float) std::max (effectAlgorithm, 0));
    set ("fxMix", effectAlgorithm >= 0 ? 0.5f : 0.0f);
    set ("revAmount", effectAlgorithm >= 0 ? 0.4f : 0.0f);
    p.copySoundToAll();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi); // the first block switches the Sounds on
    for (int note : { 48, 55, 60, 64, 67, 71 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    const int blocks = (int) std::ceil (seconds * rate / blockSize);
    if (recording != nullptr)
        recording->setSize (2, blocks * blockSize);

    Figures figures;
    std::unique_ptr<lean::Ensemble> leanVoices;
    constexpr int leanEvery = 8; // blocks of the patch between two runs of the lean voices
    for (int b = 0; b < blocks; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        p.processBlock (buffer, midi);
        figures.elapsed += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        figures.laneVoices += p.lastBlockLaneVoices();
        figures.blockVoices += p.lastBlockVoices();
        midi.clear();
        for (int c = 0; c < 2; ++c)
            bench::addToDigest (figures.digest, buffer.getReadPointer (c), blockSize);
        if (b == 0)
        {
            for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
                figures.voices += p.getVoice (v).active ? 1 : 0;
            leanVoices = std::make_unique<lean::Ensemble> (leanTables, frames, cycle, std::max (figures.voices, 1));
        }
        if (b % leanEvery == leanEvery - 1 || b == blocks - 1)
            figures.leanElapsed += leanVoices->render (b % leanEvery + 1);
        if (recording != nullptr)
            for (int c = 0; c < 2; ++c)
                recording->copyFrom (c, b * blockSize, buffer, c, 0, blockSize);
    }
    figures.audioSeconds = (double) blocks * blockSize / rate;
    figures.voiceSamples = (double) figures.voices * blocks * blockSize;
    return figures;
}

void print (const char* label, const Figures& f)
{
    std::printf ("%-34s %2d voices  %6.1f s audio  %7.3f s  real-time factor %6.2f  %6.1f ns per voice-sample"
                 "  %5.2f lean voices  lanes %3.0f %%  digest %016llx\n",
                 label, f.voices, f.audioSeconds, f.elapsed, f.audioSeconds / f.elapsed,
                 f.voiceSamples > 0 ? f.elapsed * 1e9 / f.voiceSamples : 0.0,
                 f.leanElapsed > 0 && f.voices > 0 ? f.elapsed / f.leanElapsed : 0.0,
                 f.blockVoices > 0 ? 100.0 * (double) f.laneVoices / (double) f.blockVoices : 0.0, (unsigned long long) f.digest);
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 30.0;
    int effectAlgorithm = -1, patchSeed = 0, repeats = 1;
    bool sweep = false;
    juce::String wavPath;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--effects") == 0 && i + 1 < argc) effectAlgorithm = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--effects-sweep") == 0) sweep = true;
        else if (std::strcmp (argv[i], "--patch") == 0 && i + 1 < argc) patchSeed = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--repeat") == 0 && i + 1 < argc) repeats = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--wav") == 0 && i + 1 < argc) wavPath = argv[++i];
        else if (std::strcmp (argv[i], "--voice-by-voice") == 0) voiceByVoice = true;
        else if (std::strcmp (argv[i], "--lanes") == 0 && i + 1 < argc) laneWidth = std::atoi (argv[++i]);
    }

    const int cycle = std::getenv ("BENCH_CYCLE") ? std::atoi (std::getenv ("BENCH_CYCLE")) : 2048;
    const int frames = std::getenv ("BENCH_FRAMES") ? std::atoi (std::getenv ("BENCH_FRAMES")) : 256;
    const auto samples = bench::makeWavetableSamples (frames, cycle);
    const auto table = bench::encodeWav (samples);
    const std::vector<float> one (samples.getReadPointer (0), samples.getReadPointer (0) + samples.getNumSamples());
    const std::vector<std::vector<float>> leanTables (8, one);
    std::printf ("48 kHz, 512-sample blocks, %d-frame wavetable of %d samples in all eight slots, %d voices per vector\n",
                 frames, cycle, laneWidth != 0 ? laneWidth : MorvexAudioProcessor().getLaneWidth());

    if (repeats > 1)
        std::printf ("fastest of %d runs each\n", repeats);
    const auto fastest = [&] (int algorithm, juce::AudioBuffer<float>* recording)
    {
        auto best = runPatch (seconds, algorithm, table, leanTables, frames, cycle, recording, patchSeed);
        for (int r = 1; r < repeats; ++r)
        {
            const auto again = runPatch (seconds, algorithm, table, leanTables, frames, cycle, nullptr, patchSeed);
            if (again.elapsed < best.elapsed)
                best = again;
        }
        return best;
    };

    if (sweep)
    {
        print ("no effects", fastest (-1, nullptr));
        for (int algorithm : { 0, 1, 9, 10, 16, 23, 30, 33, 35, 40 })
        {
            const juce::String label = "insert " + juce::String (algorithm) + " + send reverb";
            print (label.toRawUTF8(), fastest (algorithm, nullptr));
        }
        return 0;
    }

    juce::AudioBuffer<float> recording;
    const auto figures = fastest (effectAlgorithm, wavPath.isNotEmpty() ? &recording : nullptr);
    juce::String label = effectAlgorithm >= 0 ? "insert " + juce::String (effectAlgorithm) + " + send reverb" : "no effects";
    if (patchSeed > 0)
        label = "random patch " + juce::String (patchSeed) + ", " + label;
    print (label.toRawUTF8(), figures);

    if (figures.leanElapsed > 0.0)
        std::printf ("lean voice of the same shape, measured between the blocks: %.1f ns per voice-sample\n",
                     figures.leanElapsed * 1e9 / figures.voiceSamples);

    if (wavPath.isNotEmpty())
        writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (wavPath), recording, 48000.0);
    return 0;
}
