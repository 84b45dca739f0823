#pragma once

// A Quandrel processor with its window, for the window tests: opening at a width, message
// pumping, and the window's design rectangles as the window's users know them.

#include "TranswaveAudioProcessor.h"
#include "TranswaveAudioProcessorEditor.h"
#include "JuceCompat.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quandrel_editor_testing
{
// Runs the message loop for the given time, so posted messages and timers are handled.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Runs the message loop until the condition holds or the time is up; whether it holds.
inline bool waitUntil (const std::function<bool()>& condition, int milliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
        pumpMessages (5);
    return condition();
}

class QuandrelEditorTest : public testing::Test
{
protected:
    std::unique_ptr<TranswaveAudioProcessorEditor> openEditor (int guiWidth = 1190)
    {
        processor.setGuiWidth (guiWidth);
        return std::make_unique<TranswaveAudioProcessorEditor> (processor);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float raw (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // Sets a parameter the way a host does.
    void setFromHost (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    TranswaveAudioProcessor processor;
};
} // namespace quandrel_editor_testing
