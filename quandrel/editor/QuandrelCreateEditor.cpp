// The processor's editor factory lives with the editor, so quandrel_core never depends on the
// user interface; every program that links the processor links this too.

#include "TranswaveAudioProcessor.h"
#include "TranswaveAudioProcessorEditor.h"

juce::AudioProcessorEditor* TranswaveAudioProcessor::createEditor()
{
    return new TranswaveAudioProcessorEditor (*this);
}
