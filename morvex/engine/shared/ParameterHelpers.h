#pragma once

// Parameter factories shared by both instruments. Every parameter is made with the
// framework's default attributes and without a version hint, so identifiers, ranges and
// defaults are the only things that differ between parameters.

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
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

// The atomic mirrors of one evo curve's 32 point parameters, which the render and the
// editor read without locks.
using EvoPointMirrors = std::array<std::atomic<float>, 32>;

// A parameter change into the mirror it names ("evoPoint_N" or "evoPointB_N"); other
// identifiers and indices outside the curve change nothing.
void mirrorEvoPointChange (EvoPointMirrors& curveA, EvoPointMirrors& curveB, const juce::String& parameterID, float value);

// Every evo point parameter of `state` into the mirrors.
void syncEvoPointMirrors (juce::AudioProcessorValueTreeState& state, EvoPointMirrors& curveA, EvoPointMirrors& curveB);
} // namespace morvex
