#include "MorvexAudioProcessor.h"

void MorvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void MorvexAudioProcessor::setStateInformation (const void*, int)
{
}
