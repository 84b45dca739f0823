/*
 * Builds test audio in memory and, where a test needs real files, in a folder of its own.
 * makeFrames and sineCycle produce raw samples, encodeAudio turns them into a file image, and
 * TemporaryFolder::write puts such bytes on disk.
 */
#include "TestWavetables.h"

#include <cmath>
#include <unistd.h>

namespace testing_support
{
juce::MemoryBlock encodeAudio (const std::vector<std::vector<float>>& channels, AudioFileKind kind,
                               int bitsPerSample, double sampleRate)
{
    std::unique_ptr<juce::AudioFormat> format;
    switch (kind)
    {
        case AudioFileKind::wav:  format = std::make_unique<juce::WavAudioFormat>(); break;
        case AudioFileKind::aiff: format = std::make_unique<juce::AiffAudioFormat>(); break;
        case AudioFileKind::flac: format = std::make_unique<juce::FlacAudioFormat>(); break;
        case AudioFileKind::ogg:  format = std::make_unique<juce::OggVorbisAudioFormat>(); bitsPerSample = 16; break;
    }

    const int numChannels = (int) channels.size();
    // The first channel sets the length for all, so the others must be at least as long.
    const int length = numChannels > 0 ? (int) channels[0].size() : 0;
    juce::AudioBuffer<float> buffer (numChannels, length);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, channels[(size_t) c][(size_t) i]);

    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        const int quality = kind == AudioFileKind::ogg ? 8 : 0;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream, sampleRate, (unsigned int) numChannels, bitsPerSample, {}, quality));
        if (writer == nullptr)
        {
            // createWriterFor takes over the stream only when it succeeds; after a failure it is
            // still ours to delete. The caller then gets an empty block.
            delete stream;
            return {};
        }
        // The writer must be destroyed before block is returned: that completes the file and
        // deletes the stream, which trims block to its final size.
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }
    return block;
}

// Frames lie one after another, and phase runs from 0 up to but not including 1. With a cycle of
// 4, sample 2 of frame 1 is at index 6 with phase 0.5.
std::vector<float> makeFrames (int frames, int cycle, const std::function<float (int, double)>& generator)
{
    std::vector<float> samples ((size_t) frames * (size_t) cycle);
    for (int f = 0; f < frames; ++f)
        for (int j = 0; j < cycle; ++j)
            samples[(size_t) f * (size_t) cycle + (size_t) j] = generator (f, (double) j / cycle);
    return samples;
}

// The end point isn't repeated, so the cycle loops without a doubled sample.
std::vector<float> sineCycle (int cycle)
{
    return makeFrames (1, cycle, [] (int, double phase) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * phase); });
}

TemporaryFolder::TemporaryFolder()
{
    // CTest runs test processes side by side: the name carries the process id and a random
    // part, so two processes never pick (and later delete) the same folder.
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    do
    {
        folder = base.getChildFile ("morvex-test-" + juce::String ((int) getpid()) + "-"
                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    } while (folder.exists());
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder() { folder.deleteRecursively(); }

// Writing the same name again replaces the earlier contents.
juce::File TemporaryFolder::write (const juce::String& name, const juce::MemoryBlock& bytes) const
{
    auto f = folder.getChildFile (name);
    f.replaceWithData (bytes.getData(), bytes.getSize());
    return f;
}
} // namespace testing_support
