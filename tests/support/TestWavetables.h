#pragma once

// Wavetable audio files made by the tests themselves, in memory or in a temporary folder.

#include <juce_audio_formats/juce_audio_formats.h>
#include <functional>
#include <vector>

namespace testing_support
{
enum class AudioFileKind { wav, aiff, flac, ogg };

// Encodes the channels (each a list of samples) as a file of the given kind.
juce::MemoryBlock encodeAudio (const std::vector<std::vector<float>>& channels, AudioFileKind kind,
                               int bitsPerSample = 16, double sampleRate = 44100.0);

// frames x cycle samples of one channel: frame f holds generator (f, j / cycle).
std::vector<float> makeFrames (int frames, int cycle, const std::function<float (int frame, double phase)>& generator);

// A one-frame sine of the given cycle size.
std::vector<float> sineCycle (int cycle);

// A folder under the system temporary directory that is deleted with the object.
struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();
    juce::File folder;
    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes) const;
};
} // namespace testing_support
