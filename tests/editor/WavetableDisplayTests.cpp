/*
 * Drives a WavetableDisplay on top of a real MorvexAudioProcessor: test files go into a temporary
 * folder, their paths go through the display's drag callbacks, and the outcome is read back from
 * the processor's slots. The first fixture covers drag interest, loading, slot choice and badge
 * text. The second derives from it, renders the display into an image and checks pixels against
 * computed rows and colours. What gets painted follows state the tests set beforehand (slot
 * contents, oscMix, framePositionDisplay, the hover flag), so the order is load, set, then render.
 */
#include "MorvexAudioProcessor.h"
#include "TestWavetables.h"
#include "WavetableDisplay.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;
using testing_support::AudioFileKind;

namespace
{
class WavetableDisplayTest : public testing::Test
{
protected:
    // A WAV of the given frames, each a constant level, `cycle` samples long.
    juce::File writeTable (const juce::String& name, std::vector<float> levels, int cycle = 2048)
    {
        // The callback ignores the phase, which makes each frame flat. Levels { 0.5, -0.5 } at the
        // default cycle give 4096 samples, which a display without a frameSizeProvider cuts back
        // into the same two frames of 2048.
        const auto samples = testing_support::makeFrames ((int) levels.size(), cycle,
                                                          [&levels] (int frame, double) { return levels[(size_t) frame]; });
        return temp.write (name, testing_support::encodeAudio ({ samples }, AudioFileKind::wav));
    }

    // One sine cycle stretched over the whole length. Tests using it care about the length alone,
    // since that decides how many frames a given cycle size yields.
    juce::File writeSamples (const juce::String& name, int length)
    {
        return temp.write (name, testing_support::encodeAudio ({ testing_support::makeFrames (1, length, [] (int, double p)
                                                                    { return (float) std::sin (6.283185307 * p); }) },
                                                                AudioFileKind::wav));
    }

    WavetableSlot& slot (int i) { return processor.getSlot (i); }

    // Displays are locals of the test bodies and refer to this processor, so they are gone before
    // the fixture destroys it. GoogleTest builds a new fixture per test, but the rows of a table
    // loop share one processor and see what earlier rows loaded.
    MorvexAudioProcessor processor;
    testing_support::TemporaryFolder temp;
};

TEST_F (WavetableDisplayTest, InterestedOnlyInPathsEndingInDotWav)
{
    WavetableDisplay display (processor, 0, "OSC1");
    // The decision rests on the path text: case does not matter, and one match in the list is
    // enough. "pad.wave" and "padwav" guard against a looser match on "wav" somewhere near the
    // end.
    const struct { juce::StringArray files; bool interested; } table[] = {
        { { "/tmp/pad.wav" }, true },
        { { "/tmp/PAD.WAV" }, true },
        { { "/tmp/notes.txt", "/tmp/x.Wav" }, true },
        { { "/tmp/pad.wave" }, false },
        { { "/tmp/padwav" }, false },
        { { "/tmp/pad.aiff", "/tmp/pad.flac" }, false },
        { {}, false },
    };
    for (const auto& c : table)
        EXPECT_EQ (display.isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (", ");
}

TEST_F (WavetableDisplayTest, DropLoadsTheFirstExistingWavFileIntoItsSlot)
{
    const auto notes = temp.write ("notes.txt", juce::MemoryBlock ("not audio", 9));
    // Four frames here against two in second.wav, so the frame count below tells which of the two
    // was loaded.
    const auto first = writeTable ("First.WAV", { 0.5f, -0.5f, 0.25f, 0.0f });
    const auto second = writeTable ("second.wav", { 0.1f, 0.2f });
    const auto folderNamedWav = temp.folder.getChildFile ("folder.wav");
    ASSERT_TRUE (folderNamedWav.createDirectory());

    WavetableDisplay display (processor, 5, "OSC2");
    display.fileDragEnter ({ first.getFullPathName() }, 10, 10);
    EXPECT_TRUE (display.hover);
    // The candidates before First.WAV each fail for a different reason: wrong extension, a
    // directory with a matching name, and a path with nothing behind it. The drop has to skip them
    // instead of giving up at the first.
    display.filesDropped ({ notes.getFullPathName(), folderNamedWav.getFullPathName(),
                            temp.folder.getChildFile ("missing.wav").getFullPathName(), first.getFullPathName(),
                            second.getFullPathName() }, 10, 10);
    EXPECT_FALSE (display.hover);

    // The fields are read straight from the record, so the lock that a loader takes to swap in new
    // contents is held until the test ends.
    const juce::ScopedLock sl (slot (5).lock);
    EXPECT_TRUE (slot (5).loaded);
    EXPECT_EQ (slot (5).frameCount, 4);
    EXPECT_EQ (slot (5).cycleSize, 2048);
    EXPECT_EQ (slot (5).displayName, "First");
    EXPECT_FALSE (processor.isSlotLoaded (0));
    // Slot 4 is the other oscillator of the same sound as slot 5 (S3), the likeliest victim of an
    // index slip.
    EXPECT_FALSE (processor.isSlotLoaded (4));
}

// Moved to another slot, the display reads, shows and loads that slot.
TEST_F (WavetableDisplayTest, SetSlotMovesReadingAndLoading)
{
    const auto table = writeTable ("moved.wav", { 0.5f, -0.5f });
    WavetableDisplay display (processor, 0, "OSC1");
    display.setSize (200, 80);
    display.setSlot (6);
    EXPECT_EQ (display.slot, 6);
    EXPECT_EQ (&display.getSlotRecord(), &slot (6));

    // Set for slot 6 alone, so the sample check below also proves that the scan position is taken
    // from the new slot.
    processor.framePositionDisplay[6] = 1.0f;
    display.filesDropped ({ table.getFullPathName() }, 0, 0);
    EXPECT_TRUE (processor.isSlotLoaded (6));
    EXPECT_FALSE (processor.isSlotLoaded (0));

    const auto snapshot = display.takeSnapshot();
    EXPECT_EQ (snapshot.slot, 6);
    EXPECT_EQ (snapshot.name, "moved");
    EXPECT_EQ (snapshot.frameCount, 2);
    // One sample per pixel column, from the width of 200 set above.
    ASSERT_EQ (snapshot.samples.size(), 200u);
    // The tolerance leaves room for rounding to 16-bit steps, which stores -0.5 as -16384 / 32767,
    // about -0.500015.
    EXPECT_NEAR (snapshot.samples[100], -0.5f, 1.0e-4f); // the second frame, at scan position 1
    EXPECT_EQ (WavetableDisplay::badgeText (snapshot.slot), "S4 OSC1");
}

TEST_F (WavetableDisplayTest, DropWithoutAnyUsableWavLoadsNothingButClearsHover)
{
    const auto folderNamedWav = temp.folder.getChildFile ("dir.wav");
    ASSERT_TRUE (folderNamedWav.createDirectory());
    WavetableDisplay display (processor, 0, "OSC1");
    display.fileDragEnter ({ folderNamedWav.getFullPathName() }, 0, 0);
    display.filesDropped ({ folderNamedWav.getFullPathName(), "", temp.folder.getChildFile ("gone.wav").getFullPathName() }, 0, 0);
    EXPECT_FALSE (display.hover);
    EXPECT_FALSE (processor.isSlotLoaded (0));

    // Leaving without a drop is the other way a drag ends. If hover stayed set, the drop
    // invitation would keep hiding the waveform.
    display.fileDragEnter ({}, 0, 0);
    display.fileDragExit ({});
    EXPECT_FALSE (display.hover);
}

TEST_F (WavetableDisplayTest, FrameSizeComesFromTheProviderWithAFloorOfSixteen)
{
    const auto file = writeSamples ("long.wav", 4096);
    // Provided sizes below 16 are replaced by 2048, not raised to 16: 12 gives 4096 / 2048 = 2
    // frames, while 16 is accepted and gives 256. The display must do this itself, because the
    // loader turns a request of 12 into 16.
    const struct { bool set; int provided; int cycle; } table[] = {
        { false, 0, 2048 }, { true, 0, 2048 }, { true, 12, 2048 }, { true, -5, 2048 }, { true, 16, 16 }, { true, 1024, 1024 },
    };
    for (const auto& c : table)
    {
        WavetableDisplay display (processor, 3, "OSC");
        if (c.set)
            display.frameSizeProvider = [&c] { return c.provided; };
        display.filesDropped ({ file.getFullPathName() }, 0, 0);
        EXPECT_EQ (processor.getSlotCycleSize (3), c.cycle) << "provided " << c.provided;
        EXPECT_EQ (processor.getSlotFrameCount (3), 4096 / c.cycle) << "provided " << c.provided;
    }
}

TEST_F (WavetableDisplayTest, FailedDropKeepsTheSlotAsItWas)
{
    WavetableDisplay display (processor, 1, "OSC2");
    display.filesDropped ({ writeTable ("good.wav", { 0.5f, -0.5f }).getFullPathName() }, 0, 0);
    ASSERT_EQ (processor.getSlotFrameCount (1), 2);

    // Passes the extension check but has no format or data chunk, so it is the decoding that
    // fails. The size is passed explicitly because the literal contains zero bytes: 4 + 4 + 4 + 8
    // = 20.
    const auto broken = temp.write ("broken.wav", juce::MemoryBlock ("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    display.filesDropped ({ broken.getFullPathName() }, 0, 0);
    EXPECT_EQ (processor.getSlotFrameCount (1), 2);
    EXPECT_EQ (processor.getSlotName (1), "good");
}

TEST_F (WavetableDisplayTest, ActiveDisplayIsTheOscillatorTheMixFavours)
{
    // Even slots are OSC1 and odd slots OSC2. The tie at 0.5 goes to OSC1, and 0.501 is already
    // enough to hand over to OSC2.
    const struct { int slot; float mix; bool active; } table[] = {
        { 0, 0.5f, true }, { 1, 0.5f, false }, { 0, 0.501f, false }, { 1, 0.501f, true },
        { 4, 0.0f, true }, { 5, 0.0f, false }, { 6, 1.0f, false }, { 7, 1.0f, true },
    };
    for (const auto& c : table)
    {
        processor.setParameterValue ("oscMix", c.mix);
        WavetableDisplay display (processor, c.slot, "OSC");
        EXPECT_EQ (display.isActive(), c.active) << "slot " << c.slot << ", mix " << c.mix;
    }
}

TEST_F (WavetableDisplayTest, BadgeNamesSoundAndOscillator)
{
    // The sound is slot / 2 + 1 and the oscillator slot % 2 + 1: slot 5 gives 2 + 1 = 3 and 1 + 1
    // = 2, hence "S3 OSC2".
    const struct { int slot; const char* text; } table[] = {
        { 0, "S1 OSC1" }, { 1, "S1 OSC2" }, { 2, "S2 OSC1" }, { 5, "S3 OSC2" }, { 7, "S4 OSC2" },
    };
    for (const auto& c : table)
        EXPECT_EQ (WavetableDisplay::badgeText (c.slot), c.text);
}

// A 300 x 200 display: full scale reaches 0.38 x 200 = 76 pixels from the middle, so a frame
// of constant +0.5 is drawn along row 62 and one of -0.5 along row 138.
class WavetableDisplayPainting : public WavetableDisplayTest
{
protected:
    static constexpr int width = 300, height = 200;

    // The background gradient from (0, 0) to (w, h) at a pixel.
    static juce::uint32 backgroundAt (int x, int y)
    {
        // Projects the pixel onto the diagonal. The middle (150, 100) gives (45000 + 20000) /
        // 130000 = 0.5, half way between the two colours.
        const float t = ((float) x * width + (float) y * height) / (float) (width * width + height * height);
        return juce::Colour (0xff0d0520).interpolatedWith (juce::Colour (0xff051030), t).getARGB();
    }

    juce::Image render (WavetableDisplay& display)
    {
        // Must come before rendering, since renderComponent sizes its image from the component.
        display.setSize (width, height);
        return renderComponent (display);
    }

    // The background stays at or below 0x0d red and 0x30 blue, so 0x60 in either channel means
    // something was drawn, in the active or the inactive colour.
    static bool isWave (juce::Colour c) { return c.getBlue() > 0x60 || c.getRed() > 0x60; }
    static int countInk (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& isInk)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += isInk (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F (WavetableDisplayPainting, WaveformShowsTheFrameAtTheScanPosition)
{
    WavetableDisplay display (processor, 0, "OSC1");
    display.filesDropped ({ writeTable ("two.wav", { 0.5f, -0.5f }).getFullPathName() }, 0, 0);

    // Between two frames the display crossfades them as the render reads them: a quarter of
    // the way from +0.5 to -0.5 is +0.25, row 81.
    const struct { float position; int waveRow; std::vector<int> emptyRows; } table[] = {
        { 0.0f, 62, { 100, 138 } }, { 1.0f, 138, { 62, 100 } }, { 0.25f, 81, { 62, 100, 138 } },
    };
    for (const auto& c : table)
    {
        processor.framePositionDisplay[0].store (c.position);
        const auto image = render (display);
        // Columns near both edges as well as inside, so a trace that stops short of the sides
        // fails.
        for (const int x : { 3, 75, 150, 296 })
        {
            EXPECT_TRUE (isWave (image.getPixelAt (x, c.waveRow))) << "position " << c.position << ", column " << x;
            for (const int row : c.emptyRows)
                EXPECT_TRUE (colourNear (image.getPixelAt (x, row), backgroundAt (x, row), 2))
                    << "position " << c.position << ", column " << x << ", row " << row;
        }
    }

    // One frame: frame 0 wherever the scan stands.
    display.filesDropped ({ writeTable ("one.wav", { -0.5f }).getFullPathName() }, 0, 0);
    processor.framePositionDisplay[0].store (1.0f);
    EXPECT_TRUE (isWave (render (display).getPixelAt (150, 138)));
}

TEST_F (WavetableDisplayPainting, ActiveAndInactiveColours)
{
    WavetableDisplay display (processor, 0, "OSC1");
    display.filesDropped ({ writeTable ("flat.wav", { 0.5f }).getFullPathName() }, 0, 0);

    processor.setParameterValue ("oscMix", 0.5f);
    const auto active = render (display);
    EXPECT_GT (active.getPixelAt (150, 62).getRed(), 0x90);
    // The border is translucent, so the expected value is its colour composited over the gradient
    // at that same pixel.
    EXPECT_TRUE (colourNear (active.getPixelAt (150, 0), over (backgroundAt (150, 0), 0xe6ff6ec7), 2));
    EXPECT_TRUE (colourNear (active.getPixelAt (8, 12), 0xffff6ec7, 12)); // badge, near its gradient start

    // Tips the mix to OSC2. Slot 0 turns inactive with no call to the display other than the
    // repaint.
    processor.setParameterValue ("oscMix", 0.9f);
    const auto inactive = render (display);
    const auto wave = inactive.getPixelAt (150, 62);
    EXPECT_LT (wave.getRed(), 0x70);
    EXPECT_GT (wave.getBlue(), wave.getRed() + 0x20);
    EXPECT_TRUE (colourNear (inactive.getPixelAt (150, 0), over (backgroundAt (150, 0), 0x806040a0), 2));
    EXPECT_TRUE (colourNear (inactive.getPixelAt (8, 12), 0xff6040a0, 12));
}

TEST_F (WavetableDisplayPainting, HoverShowsOnlyTheDropInvitation)
{
    WavetableDisplay display (processor, 0, "OSC1");
    // The slot is loaded on purpose: the missing waveform at row 62 is then due to the hover, not
    // to an empty slot.
    display.filesDropped ({ writeTable ("flat.wav", { 0.5f }).getFullPathName() }, 0, 0);
    display.fileDragEnter ({ "/tmp/x.wav" }, 5, 5);
    const auto image = render (display);

    EXPECT_TRUE (colourNear (image.getPixelAt (30, 150), over (backgroundAt (30, 150), 0x44ffffff), 2));
    EXPECT_TRUE (colourNear (image.getPixelAt (150, 1), 0xffff2e93, 2));
    EXPECT_TRUE (colourNear (image.getPixelAt (150, 62), over (backgroundAt (150, 62), 0x44ffffff), 2)); // no waveform
    const juce::Rectangle<int> middle (0, 30, width, 140); // below the badge
    // The white veil lifts the background to about 0x67 at most, below the 0x90 that isWhiteInk
    // asks for, so the text alone is measured.
    const auto text = inkBounds (image.getClippedImage (middle), isWhiteInk);
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getCentreX(), 150, 2);
    // The bounds are relative to the clipped image, so its top of 30 is added back before
    // comparing with row 100.
    EXPECT_NEAR (text.getCentreY() + middle.getY(), 100, 3);
}

TEST_F (WavetableDisplayPainting, NameAndCountsOnlyForALoadedSlot)
{
    WavetableDisplay display (processor, 0, "OSC1");
    const juce::Rectangle<int> nameArea (72, 5, 80, 15), countsArea (width - 110, 5, 106, 14), middle (0, 30, width, 140);
    // The pink and blue tests exclude each other by their red limits (above 0x60, below 0x50), and
    // the plain background passes none of the three.
    const auto isPinkInk = [] (juce::Colour c) { return c.getRed() > 0x60 && c.getRed() > c.getBlue() && c.getGreen() < 0x60; };
    const auto isBlueInk = [] (juce::Colour c) { return c.getBlue() > 0x80 && c.getGreen() > 0x50 && c.getRed() < 0x50; };
    const auto isHint = [] (juce::Colour c) { return c.getBlue() > 0x50 && c.getBlue() > c.getRed() + 0x20; };

    const auto empty = render (display);
    EXPECT_EQ (countInk (empty, nameArea, isPinkInk), 0);
    EXPECT_EQ (countInk (empty, countsArea, isBlueInk), 0);
    const auto hint = inkBounds (empty.getClippedImage (middle), isHint);
    ASSERT_FALSE (hint.isEmpty());
    EXPECT_NEAR (hint.getCentreX(), 150, 2);
    EXPECT_NEAR (hint.getCentreY() + middle.getY(), 100, 3);

    display.filesDropped ({ writeTable ("Bells.wav", { 0.5f, 0.25f }).getFullPathName() }, 0, 0);
    const auto loaded = render (display);
    EXPECT_GT (countInk (loaded, nameArea, isPinkInk), 10);
    EXPECT_GT (countInk (loaded, countsArea, isBlueInk), 10);
    // Levels 0.5 and 0.25 keep the waveform between rows 62 and 81 at any scan position, clear of
    // this band of rows 90 to 109, so it cannot be mistaken for the hint.
    EXPECT_EQ (countInk (loaded, { 0, 90, width, 20 }, isHint), 0); // the hint is gone
}
} // namespace
