/*
 * Turns the held keys into a note pattern and plays it step by step through handleNoteOn and
 * handleNoteOff. Held notes stay sorted and unique, buildArpPattern expands them into the pattern,
 * and runArpeggiatorClock counts samples through it. The pattern is a copy, so a change to the
 * held notes or to the range or mode needs a rebuild before it is heard. At most one arpeggiator
 * note sounds at a time; arpNote holds it, or -1 for none.
 */
#include "MorvexAudioProcessor.h"

#include <algorithm>

// Held notes are MIDI notes (at most 128, each once); a pattern holds up to five octaves of
// them, doubled by "Up/Down". Both are reserved up front so the audio thread never grows them.
void MorvexAudioProcessor::reserveArpeggiatorStorage()
{
    heldNotes.reserve (128);
    pattern.reserve (128 * 5 * 2);
}

void MorvexAudioProcessor::buildArpPattern()
{
    pattern.clear();
    if (heldNotes.empty())
    {
        stepCounter = 0;
        return;
    }

    const int octaves = juce::jlimit (0, 4, (int) mainValue (pArpRange));
    // Octave by octave, so held 60 and 64 with range 1 give 60, 64, 72, 76.
    for (int o = 0; o <= octaves; ++o)
        for (int note : heldNotes)
            pattern.push_back (note + 12 * o);

    const int mode = mainValues[pArpMode] != nullptr ? (int) mainValue (pArpMode) : 0;
    if (mode == 1)
    {
        std::reverse (pattern.begin(), pattern.end());
    }
    else if (mode == 2)
    {
        // The way back leaves out both end notes so they do not sound twice in a row: 60, 64, 67
        // becomes 60, 64, 67, 64. The count is taken first because the loop appends to the same
        // vector.
        const int count = (int) pattern.size();
        for (int i = count - 2; i >= 1; --i)
            pattern.push_back (pattern[(size_t) i]);
    }

    if (stepCounter >= (int) pattern.size())
        stepCounter = 0;
}

void MorvexAudioProcessor::runArpeggiatorClock (bool arpOn, int numSamples)
{
    if (! arpOn)
    {
        if (arpNote >= 0)
        {
            handleNoteOff (arpNote);
            arpNote = -1;
            // With the countdown at 0, the next run steps on its first sample.
            samplesToNextStep = 0.0;
        }
        return;
    }

    const int rate = mainValues[pArpRate] != nullptr ? juce::jlimit (0, 11, (int) mainValue (pArpRate)) : 8;
    const float tempo = mainValues[pTempo] != nullptr ? mainValue (pTempo) : 120.0f;
    // A sixteenth (rate 8) at 120 BPM and 48000 Hz is 0.5 x 0.25 x 48000 = 6000 samples.
    const double step = 60.0 / juce::jmax (1.0, (double) tempo) * noteValueBeats (rate) * currentSampleRate;
    const double gate = mainValues[pArpGate] != nullptr ? (double) mainValue (pArpGate) : 0.5;
    const int mode = (int) mainValue (pArpMode);

    for (int i = 0; i < numSamples; ++i)
    {
        if (arpNote >= 0 && samplesToNoteOff > 0.0)
        {
            samplesToNoteOff -= 1.0;
            if (samplesToNoteOff <= 0.0)
            {
                handleNoteOff (arpNote);
                arpNote = -1;
            }
        }

        samplesToNextStep -= 1.0;
        if (samplesToNextStep > 0.0)
            continue;
        // Adding the step rather than assigning it carries the fraction over, so steps that are
        // not whole samples do not drift.
        samplesToNextStep += step;

        if (pattern.empty())
            continue;

        // A long gate can leave the previous note sounding here; it must end before arpNote is
        // overwritten, or its note-off would be lost.
        if (arpNote >= 0)
        {
            handleNoteOff (arpNote);
            arpNote = -1;
        }

        const int length = (int) pattern.size();
        int index;
        if (mode == 3)
        {
            index = juce::Random::getSystemRandom().nextInt (length);
        }
        else
        {
            index = stepCounter % length;
            ++stepCounter;
        }

        handleNoteOn (pattern[(size_t) index], arpVelocity);
        arpNote = pattern[(size_t) index];
        samplesToNoteOff = juce::jmax (step * gate, 1.0);
    }
}

void MorvexAudioProcessor::addHeldNote (int note)
{
    const auto it = std::lower_bound (heldNotes.begin(), heldNotes.end(), note);
    // The capacity check keeps the insert from ever allocating.
    if ((it == heldNotes.end() || *it != note) && heldNotes.size() < heldNotes.capacity())
        heldNotes.insert (it, note);
}

void MorvexAudioProcessor::removeHeldNote (int note)
{
    const auto it = std::lower_bound (heldNotes.begin(), heldNotes.end(), note);
    if (it != heldNotes.end() && *it == note)
        heldNotes.erase (it);
}
