/*
 * Turns key events into voice changes. A note-on starts one voice for each enabled Sound whose key
 * range holds the note, and a note-off moves matching voices to stage 4, the release, without
 * stopping them. In Finish mode a note-off only marks the voice, and releaseIgnoredNoteOffs, which
 * processBlock calls in each block, acts on the marks once the mode has been left.
 */
#include "MorvexAudioProcessor.h"

#include <cmath>

using namespace morvex;

static double noteFrequency (int note)
{
    // Equal temperament: note 69 gives 440 Hz and note 81, twelve semitones up, gives 880 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

void MorvexAudioProcessor::handleNoteOn (int note, float velocity)
{
    const bool mono = mainValue (pMono) > 0.5f;
    const bool velocityFrame = mainValue (pVelToFrame) > 0.5f;
    const bool carry = mainValue (pEvoPhaseCarry) > 0.5f && ! (mainValue (pEvoRestart) > 0.5f);
    const double target = noteFrequency (note);

    for (int s = 0; s < numSounds; ++s)
    {
        const auto& sound = audioSounds[(size_t) s];
        // Both ends of the key range are inclusive.
        if (! sound.enabled || note < sound.lowKey || note > sound.highKey)
            continue;

        const float glide = sound.values[sv::glide];
        int v = 0;

        if (mono)
        {
            // In mono each Sound owns the voice with its own index. Voices the Sound still has
            // elsewhere, such as from polyphonic playing, are cut.
            v = s;
            for (int other = 0; other < numVoices; ++other)
                if (other != v && voices[(size_t) other].sound == s)
                    voices[(size_t) other].active = false;
        }
        else
        {
            v = -1;
            for (int i = 0; i < numVoices && v < 0; ++i)
                if (! voices[(size_t) i].active)
                    v = i;

            // No voice is free, so one is stolen. Only releasing voices compete, and the quietest
            // wins: of levels 0.4, 0.1 and 0.3 it is the one at 0.1. If none is releasing, voice 0
            // is taken.
            if (v < 0)
            {
                float quietest = 0.0f;
                for (int i = 0; i < numVoices; ++i)
                {
                    const auto& candidate = voices[(size_t) i];
                    if (candidate.ampA.stage == 4 && (v < 0 || candidate.ampA.level < quietest))
                    {
                        v = i;
                        quietest = candidate.ampA.level;
                    }
                }
                if (v < 0)
                    v = 0;
            }
        }

        auto& voice = voices[(size_t) v];

        float carried = 0.0f;
        // The old phase has to be read before the voice is overwritten below. In polyphonic mode
        // it comes from the first active voice of the same Sound.
        if (carry)
        {
            if (mono)
            {
                carried = (float) voice.evoPhaseA;
            }
            else
            {
                for (int i = 0; i < numVoices; ++i)
                {
                    const auto& other = voices[(size_t) i];
                    if (other.active && other.sound == s)
                    {
                        carried = (float) other.evoPhaseA;
                        break;
                    }
                }
            }
        }

        // Legato keeps phases and envelopes running, so only pitch, note and velocity change. A
        // voice already in release starts afresh.
        const bool legato = mono && glide > 0.001f && voice.active && voice.ampA.stage != 4;

        voice.sound = s;
        voice.velocity = velocity;
        voice.note = note;
        voice.active = true;
        voice.noteOffIgnored = false;

        if (! legato)
        {
            voice.phaseA = voice.phaseB = 0.0;
            voice.ampA = { 1, 0.0f };
            voice.ampB = { 1, 0.0f };
            voice.filterEnv = { 1, 0.0f };
            voice.twEnv = { 1, 0.0f };
            voice.pitchLevel = 1.0f;
            voice.pitchDone = false;
            voice.scanDirectionA = voice.scanDirectionB = 1;
            voice.scanStoppedA = voice.scanStoppedB = false;
            voice.evoPhaseA = voice.evoPhaseB = carry ? (double) carried : 0.0;
            voice.slewA = voice.slewB = 0.0f;
            voice.wrappedA = voice.wrappedB = false;
            voice.jumpOffset = 0.0f;
            voice.velocityFrameOffset = velocityFrame ? velocity : 0.0f;
        }

        voice.glideTarget = target;
        // A start of 0.0 means no glide; the voice then begins at its target with progress 1.0.
        const double start = mono ? lastNoteFrequency : 0.0;
        const float glideTime = mono ? glide : 0.0f;
        if (start > 0.0 && glideTime > 0.001f)
        {
            voice.glideStart = start;
            voice.glideProgress = 0.0f;
        }
        else
        {
            voice.glideStart = target;
            voice.glideProgress = 1.0f;
        }

        // Spreads the LFO start phases by note, repeatably. Note 60 gives 12 / 16 = 0.75 here, and
        // 420 & 15 = 4 gives 0.25 for the second set, stored numVoices further on.
        voiceLfoPhases[(size_t) v] = (double) (note & 15) / 16.0;
        voiceLfoPhases[(size_t) (numVoices + v)] = (double) ((7 * note) & 15) / 16.0;
    }

    // Set after the loop so that every Sound glides from the previous note and not from this one.
    lastNoteFrequency = target;
}

static void releaseVoice (LayerVoice& voice)
{
    voice.ampA.stage = 4;
    voice.ampB.stage = 4;
    voice.filterEnv.stage = 4;
    voice.twEnv.stage = 4;
}

bool MorvexAudioProcessor::envModeIsFinish() const
{
    return mainValues[pEnvMode] != nullptr && (int) mainValue (pEnvMode) == 1;
}

void MorvexAudioProcessor::handleNoteOff (int note)
{
    // Finish mode ignores note-offs but remembers them, so that leaving Finish releases the note.
    const bool ignore = envModeIsFinish();

    for (auto& voice : voices)
    {
        if (voice.active && voice.note == note && voice.ampA.stage != 4)
        {
            if (ignore)
                voice.noteOffIgnored = true;
            else
                releaseVoice (voice);
        }
    }
}

void MorvexAudioProcessor::releaseIgnoredNoteOffs()
{
    if (envModeIsFinish())
        return;

    for (auto& voice : voices)
    {
        if (! voice.noteOffIgnored)
            continue;
        // Cleared even when the voice has already ended, so that no old mark stays behind.
        voice.noteOffIgnored = false;
        if (voice.active && voice.ampA.stage != 4)
            releaseVoice (voice);
    }
}
