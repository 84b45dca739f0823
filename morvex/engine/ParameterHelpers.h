#pragma once

// Parameter factories shared by both instruments. Every parameter is made with the
// framework's default attributes and without a version hint, so identifiers, ranges and
// defaults are the only things that differ between parameters.

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace morvex
{
juce::NormalisableRange<float> makeRange (float start, float end, float interval, float skew = 1.0f);

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const char* identifier, const char* name,
                                                               juce::NormalisableRange<float> range, float defaultValue);
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const char* identifier, const char* name,
                                                                 const juce::StringArray& choices, int defaultIndex);
std::unique_ptr<juce::AudioParameterFloat> makeEvoPointParameter (juce::String identifier,
                                                                  juce::NormalisableRange<float> range, float defaultValue);
std::unique_ptr<juce::AudioParameterInt> makeIntParameter (juce::String identifier, juce::String name,
                                                           int minimum, int maximum, int defaultValue);
std::unique_ptr<juce::AudioParameterFloat> makeNamedFloatParameter (juce::String identifier, juce::String name,
                                                                    juce::NormalisableRange<float> range, float defaultValue);
std::unique_ptr<juce::AudioParameterChoice> makeNamedChoiceParameter (juce::String identifier, juce::String name,
                                                                      const juce::StringArray& choices, int defaultIndex);
std::unique_ptr<juce::AudioParameterBool> makeBoolParameter (const char* identifier, const char* name, bool defaultValue);

// "evoPoint_" / "evoPointB_" followed by the index as two digits.
juce::String evoPointIdentifier (int index, bool curveB);
} // namespace morvex
