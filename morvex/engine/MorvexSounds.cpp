/*
 * Moves Sounds between the parameters, which hold the one being edited, the stored array, and
 * audioSounds, the guarded copy that the block renders from. Switching the edited Sound first
 * stores the parameters into the old Sound and then loads the new one. soundsLock covers the
 * stored array and is entered again by nested calls, so it has to stay re-entrant. guardSounds and
 * refreshSoundLayers take no lock themselves.
 */
#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"

using namespace morvex;

void MorvexAudioProcessor::storeSoundFromParameters (int sound)
{
    if (sound < 0 || sound >= numSounds)
        return;

    const juce::ScopedLock sl (soundsLock);
    auto& s = sounds[(size_t) sound];
    for (int i = 0; i < numSoundValues; ++i)
    {
        // A value without a parameter gets its construction default when its index is below
        // sv::waveModSrcA; from there on the stored value is kept.
        if (auto* p = soundValuePointers[(size_t) i])
            s.values[(size_t) i] = p->load (std::memory_order_relaxed);
        else if (i < sv::waveModSrcA)
            s.values[(size_t) i] = soundConstructionValue (i);
    }
    for (int i = 0; i < numEvoPoints; ++i)
    {
        s.curveA[(size_t) i] = evoCurveA[(size_t) i].load (std::memory_order_relaxed);
        s.curveB[(size_t) i] = evoCurveB[(size_t) i].load (std::memory_order_relaxed);
    }
}

void MorvexAudioProcessor::setParameterValue (const juce::String& id, float value)
{
    setParameterValue (apvts.getParameter (id), value);
}

void MorvexAudioProcessor::setParameterValue (juce::RangedAudioParameter* p, float value)
{
    if (p != nullptr)
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void MorvexAudioProcessor::loadSoundIntoParameters (int sound)
{
    if (sound < 0 || sound >= numSounds)
        return;

    const juce::ScopedLock sl (soundsLock);
    // Works from a copy, so a listener called back during the load cannot change the values still
    // to be sent.
    const SoundParams s = sounds[(size_t) sound];

    auto load = [this, &s] (int i) { setParameterValue (soundParameters[(size_t) i], s.values[(size_t) i]); };

    // Each index from 0 to 87 is loaded once, but 37 goes before 34 to 36, and 76 and 77 go last.
    // Every call notifies the host, so listeners see the changes in this order.
    for (int i = 0; i <= 33; ++i) load (i);
    load (37);
    load (34);
    load (35);
    load (36);
    for (int i = 38; i <= 75; ++i) load (i);
    for (int i = 78; i <= 87; ++i) load (i);
    load (76);
    load (77);

    for (int i = 0; i < numEvoPoints; ++i)
    {
        setParameterValue (evoPointParametersA[(size_t) i], s.curveA[(size_t) i]);
        setParameterValue (evoPointParametersB[(size_t) i], s.curveB[(size_t) i]);
        // The atomics are written as well as the parameters, because storeSoundFromParameters
        // reads the curves from the atomics.
        evoCurveA[(size_t) i].exchange (s.curveA[(size_t) i]);
        evoCurveB[(size_t) i].exchange (s.curveB[(size_t) i]);
    }
}

void MorvexAudioProcessor::setEditSound (int sound)
{
    sound = juce::jlimit (0, numSounds - 1, sound);
    if (sound == editSound.load())
        return;

    // The block only tries the Sound lock, so it never waits for a swap and never stores a
    // half-switched set of parameters; the flag goes up before anything changes.
    const juce::ScopedLock sl (soundsLock);
    soundSwapBusy.exchange (true);
    // Must run while editSound still names the old Sound, or the old parameters would be stored
    // into the new one.
    storeSoundFromParameters (editSound.load());
    editSound.exchange (sound);
    loadSoundIntoParameters (sound);
    soundSwapBusy.exchange (false);
}

void MorvexAudioProcessor::copySoundToAll()
{
    const juce::ScopedLock sl (soundsLock);
    const int edit = editSound.load();
    storeSoundFromParameters (edit);
    const auto& src = sounds[(size_t) edit];
    for (int k = 0; k < numSounds; ++k)
    {
        if (k == edit)
            continue;
        auto& dst = sounds[(size_t) k];
        // Only values and curves are copied; each Sound keeps its own switch, key range and layer
        // gain.
        dst.values = src.values;
        dst.curveA = src.curveA;
        dst.curveB = src.curveB;
    }
}

bool MorvexAudioProcessor::isSoundOn (int sound) const
{
    if (sound < 0 || sound > 3)
        return false;
    if (auto* p = soundOnValues[(size_t) sound].value)
        return p->load() > 0.5f;
    // Without a switch parameter only the first Sound counts as on, matching the defaults in
    // refreshSoundLayers.
    return sound == 0;
}

void MorvexAudioProcessor::refreshAudioSounds()
{
    // Waits for the lock, unlike the block, which only tries it.
    const juce::ScopedLock sl (soundsLock);
    audioSounds = sounds;
    guardSounds (audioSounds);
}

void MorvexAudioProcessor::guardSounds (std::array<SoundParams, numSounds>& target) const noexcept
{
    constexpr ValueRange unit { 0.0f, 1.0f };
    for (auto& s : target)
    {
        for (int i = 0; i < numSoundValues; ++i)
            s.values[(size_t) i] = guardValue (s.values[(size_t) i], soundRanges[(size_t) i], soundConstructionValue (i));
        for (int i = 0; i < numEvoPoints; ++i)
        {
            // The default for each point lies on a straight ramp, i / 31: point 0 is 0.0 and point
            // 31 is 1.0.
            s.curveA[(size_t) i] = guardValue (s.curveA[(size_t) i], unit, (float) i / 31.0f);
            s.curveB[(size_t) i] = guardValue (s.curveB[(size_t) i], unit, (float) i / 31.0f);
        }
        // Each end is clamped on its own; a low key above the high key stays that way, and no note
        // then matches.
        s.lowKey = juce::jlimit (0, 127, s.lowKey);
        s.highKey = juce::jlimit (0, 127, s.highKey);
        s.layerGain = guardValue (s.layerGain, {}, 1.0f);
    }
}

void MorvexAudioProcessor::refreshSoundLayers (std::array<SoundParams, numSounds>& target) const
{
    for (int k = 0; k < numSounds; ++k)
    {
        auto& s = target[(size_t) k];
        // These four come from parameters that every Sound has for itself, so they can be
        // refreshed for all Sounds, whichever one is being edited.
        s.enabled = soundOnValues[(size_t) k].read (k == 0 ? 1.0f : 0.0f) > 0.5f;
        s.lowKey = (int) soundLowValues[(size_t) k].read (0.0f);
        s.highKey = (int) soundHighValues[(size_t) k].read (127.0f);
        s.layerGain = soundGainValues[(size_t) k].read (1.0f);
    }
}
