/*
 * Puts the device manager's state into words and shows them in a label stacked above the device
 * selector. Construction and each change message from the manager lead to updateNotice, which
 * rewrites the label and refits the component only when the label appears or disappears. Height
 * travels up from the selector, through childBoundsChanged to fitHeight, while resized shares the
 * space out downwards; isResizing keeps the two directions from feeding each other.
 */
#include "AudioDeviceNotice.h"

namespace standalone
{
juce::String describeMissingAudioDevice (juce::AudioDeviceManager& manager)
{
    if (auto* device = manager.getCurrentAudioDevice(); device != nullptr && device->isOpen())
        return {};

    juce::StringArray typeNames, found;
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        typeNames.add (type->getTypeName());
        // The argument false asks for output names, so a type that offers nothing but inputs stays
        // out of found though it is in typeNames.
        if (const auto names = type->getDeviceNames (false); ! names.isEmpty())
            found.add (type->getTypeName() + ": " + names.joinIntoString (", "));
    }

    // With one type listing outputs A and B and another listing none, the bracket reads
    // "available: First: A, B"; the empty type goes unmentioned.
    if (! found.isEmpty())
        return "No audio device could be opened (available: " + found.joinIntoString ("; ") + ").";
    if (typeNames.isEmpty())
        return "No audio device could be opened: this build has no audio device type.";
    return "No audio device could be opened: no " + typeNames.joinIntoString (" or ") + " output device was found.";
}

juce::String missingAudioDeviceAdvice (const juce::String& whereToChoose)
{
    return "Start a JACK server or connect a sound card, then choose the device " + whereToChoose + ".";
}

AudioSettingsComponent::AudioSettingsComponent (juce::AudioDeviceManager& m, int maxInputChannels,
                                                int maxOutputChannels, bool showMidiOutput)
    : manager (m),
      selector (m, 0, maxInputChannels, 0, maxOutputChannels, true, showMidiOutput, true, false)
{
    setOpaque (true);
    notice.setJustificationType (juce::Justification::centredLeft);
    notice.setColour (juce::Label::textColourId, juce::Colours::black);
    notice.setColour (juce::Label::backgroundColourId, juce::Colours::lightgoldenrodyellow);
    notice.setMinimumHorizontalScale (1.0f);
    // Added hidden, so that the first updateNotice sees a change of visibility when there is a
    // problem and makes room for the text.
    addChildComponent (notice);
    addAndMakeVisible (selector);

    manager.addChangeListener (this);
    updateNotice();
}

AudioSettingsComponent::~AudioSettingsComponent()
{
    // The manager keeps a pointer to its listeners and is held here by reference, so it must
    // outlive this component.
    manager.removeChangeListener (this);
}

void AudioSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

int AudioSettingsComponent::noticeHeight() const
{
    // A hidden notice takes no height. With items 24 pixels high a visible one takes 96, of which
    // the margins in resized leave 88 for the label.
    return notice.isVisible() ? 4 * selector.getItemHeight() : 0;
}

void AudioSettingsComponent::resized()
{
    // Setting the selector's bounds can make it change its own height, which calls
    // childBoundsChanged; without the flag that would call fitHeight and come back here.
    const juce::ScopedValueSetter<bool> resizing (isResizing, true);
    auto r = getLocalBounds();
    notice.setBounds (r.removeFromTop (noticeHeight()).reduced (8, 4));
    selector.setBounds (r);
}

void AudioSettingsComponent::fitHeight()
{
    setSize (getWidth(), selector.getHeight() + noticeHeight());
}

void AudioSettingsComponent::childBoundsChanged (juce::Component* child)
{
    // The selector sets its own height to fit what it shows.
    if (! isResizing && child == &selector)
        fitHeight();
}

void AudioSettingsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateNotice();
}

void AudioSettingsComponent::updateNotice()
{
    const auto problem = describeMissingAudioDevice (manager);
    const auto text = problem.isEmpty() ? problem : problem + " " + missingAudioDeviceAdvice ("below");
    const bool wasVisible = notice.isVisible();
    notice.setText (text, juce::dontSendNotification);
    notice.setVisible (text.isNotEmpty());
    if (wasVisible != notice.isVisible())
    {
        fitHeight();
        // setSize triggers a layout only when the size really changes, so this call places the
        // label and the selector in every case.
        resized();
    }
}

void showAudioSettingsDialog (juce::AudioDeviceManager& manager, int maxInputChannels, int maxOutputChannels,
                              bool showMidiOutput)
{
    auto content = std::make_unique<AudioSettingsComponent> (manager, maxInputChannels, maxOutputChannels, showMidiOutput);
    // The width has to be set before fitHeight, which keeps the current width and replaces the
    // height.
    content->setSize (500, 550);
    content->fitHeight();

    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = TRANS ("Audio/MIDI Settings");
    o.dialogBackgroundColour = content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // release() empties content, so the colour above must be read first; from here the launch
    // options own the component.
    o.content.setOwned (content.release());
    o.escapeKeyTriggersCloseButton = true;
    o.useNativeTitleBar = true;
    o.resizable = false;
    o.launchAsync();
}
} // namespace standalone
