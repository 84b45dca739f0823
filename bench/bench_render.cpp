// Renders a fixed 24-voice patch and prints the real-time factor and the cost per
// voice-sample. Four Sounds on, eight slots with a 256-frame wavetable, filters with
// envelope and LFO modulation, evo scanning and LFO-driven wave position.
//
//   bench_render [--seconds S] [--effects ALGO] [--wav FILE]
//
// --effects turns the insert effect (algorithm ALGO, mix 0.5) and the send reverb on.

#include "MorvexAudioProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
juce::MemoryBlock makeWavetable (int frames, int cycle)
{
    juce::AudioBuffer<float> samples (1, frames * cycle);
    for (int f = 0; f < frames; ++f)
    {
        const double harmonics = 1.0 + 15.0 * f / (frames - 1.0);
        for (int j = 0; j < cycle; ++j)
        {
            const double phase = (double) j / cycle;
            double v = 0.0;
            for (int h = 1; h <= (int) harmonics; ++h)
                v += std::sin (2.0 * juce::MathConstants<double>::pi * h * phase) / h;
            samples.setSample (0, f * cycle + j, (float) (0.5 * v));
        }
    }
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (block, false), 48000.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    writer.reset();
    return block;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 30.0;
    int effectAlgorithm = -1;
    juce::String wavPath;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--effects") == 0 && i + 1 < argc) effectAlgorithm = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--wav") == 0 && i + 1 < argc) wavPath = argv[++i];
    }

    const double rate = 48000.0;
    const int blockSize = 512;
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, blockSize);

    const int benchCycle = std::getenv ("BENCH_CYCLE") ? std::atoi (std::getenv ("BENCH_CYCLE")) : 2048;
    const int benchFrames = std::getenv ("BENCH_FRAMES") ? std::atoi (std::getenv ("BENCH_FRAMES")) : 256;
    const auto table = makeWavetable (benchFrames, benchCycle);
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        if (! p.loadSlotFromMemory (table, "bench.wav", benchCycle, slot))
            return std::fprintf (stderr, "wavetable did not load\n"), 1;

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
    if (effectAlgorithm >= 0)
    {
        set ("fxAlgo", (float) effectAlgorithm);
        set ("fxMix", 0.5f);
        set ("revAmount", 0.4f);
    }
    else
    {
        set ("fxMix", 0.0f);
        set ("revAmount", 0.0f);
    }
    p.copySoundToAll();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi); // the first block switches the Sounds on
    for (int note : { 48, 55, 60, 64, 67, 71 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    const int blocks = (int) std::ceil (seconds * rate / blockSize);
    juce::AudioBuffer<float> recording (2, wavPath.isNotEmpty() ? blocks * blockSize : 0);

    int voices = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
    {
        p.processBlock (buffer, midi);
        midi.clear();
        if (b == 0)
            for (int v = 0; v < MorvexAudioProcessor::numVoices; ++v)
                voices += p.getVoice (v).active ? 1 : 0;
        if (recording.getNumSamples() > 0)
            for (int c = 0; c < 2; ++c)
                recording.copyFrom (c, b * blockSize, buffer, c, 0, blockSize);
    }
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const double audioSeconds = (double) blocks * blockSize / rate;
    const double voiceSamples = (double) voices * blocks * blockSize;

    std::printf ("patch: %d voices, %s\n", voices,
                 effectAlgorithm >= 0 ? ("insert algorithm " + juce::String (effectAlgorithm) + " + send reverb").toRawUTF8()
                                      : "no effects");
    std::printf ("audio: %.1f s at %.0f Hz in %d-sample blocks\n", audioSeconds, rate, blockSize);
    std::printf ("render time: %.3f s\n", elapsed);
    std::printf ("real-time factor: %.2f\n", audioSeconds / elapsed);
    std::printf ("ns per voice-sample: %.1f\n", voiceSamples > 0 ? elapsed * 1e9 / voiceSamples : 0.0);

    if (wavPath.isNotEmpty())
        writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (wavPath), recording, rate);
    return 0;
}
