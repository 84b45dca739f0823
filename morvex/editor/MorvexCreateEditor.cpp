// The processor's editor factory lives with the editor, so the engine library never
// depends on the user interface; every program that links the engine links this too.

#include "MorvexAudioProcessor.h"
#include "MorvexAudioProcessorEditor.h"

juce::AudioProcessorEditor* MorvexAudioProcessor::createEditor()
{
    return new MorvexAudioProcessorEditor (*this);
}
