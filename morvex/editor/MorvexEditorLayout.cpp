// Where every child of the Morvex window goes: one design rectangle per child in the
// 1300 x 714 space, each edge scaled by width / 1300 and rounded.

#include "MorvexAudioProcessorEditor.h"

#include "MorvexFont.h"

namespace
{
// A row of a layout table in unscaled design units; the scaling is left to place.
struct DesignRect
{
    // Subscript into panels for panelRects, argument of getControl for controlRects; the two
    // numberings are independent.
    int index;
    float x, y, w, h;
};

constexpr float knobW = 56.0f, knobH = 68.0f;

// Rows may stand in any order because each carries its index. The indices matter elsewhere: paint
// reads panel 3 to place its EDIT and ON captions and panel 18 for the macro backing.
constexpr DesignRect panelRects[] = {
    { 0, 191, 140, 124, 108 },  { 1, 10, 24, 66, 108 },     { 2, 80, 24, 100, 108 },   { 3, 184, 24, 164, 108 },
    { 4, 260, 256, 236, 96 },   { 5, 1106, 140, 180, 108 }, { 6, 352, 24, 138, 108 },  { 7, 494, 24, 236, 108 },
    { 8, 734, 24, 68, 108 },    { 9, 806, 24, 354, 108 },   { 10, 1164, 24, 124, 108 }, { 11, 1037, 140, 68, 108 },
    { 12, 10, 256, 246, 96 },   { 13, 10, 140, 180, 108 },  { 14, 316, 140, 124, 108 }, { 15, 441, 140, 414, 108 },
    { 16, 856, 140, 180, 108 }, { 17, 500, 256, 260, 96 },  { 18, 764, 256, 526, 96 },  { 19, 10, 360, 1280, 348 },
};

// Controls at fixed places; the Sound buttons, the macro knobs and the wavetable section
// follow from their formulas in placeChildren.
constexpr DesignRect controlRects[] = {
    // Row 1
    { 15, 358, 56, 60, 20 }, { 16, 422, 56, 60, 20 }, { 8, 358, 82, 60, 20 }, { 9, 422, 82, 60, 20 },
    { 17, 500, 42, knobW, knobH }, { 18, 556, 42, knobW, knobH }, { 19, 612, 42, knobW, knobH },
    { 20, 668, 42, knobW, knobH }, { 105, 500, 112, 56, 18 }, { 21, 612, 112, 112, 18 },
    { 25, 740, 42, knobW, knobH }, { 24, 740, 112, 56, 18 },
    { 26, 810, 54, 66, 20 }, { 27, 810, 80, 66, 20 },
    { 28, 880, 42, knobW, knobH }, { 29, 936, 42, knobW, knobH }, { 30, 992, 42, knobW, knobH },
    { 31, 1048, 42, knobW, knobH }, { 32, 1104, 42, knobW, knobH }, { 106, 1104, 112, 56, 18 },
    { 33, 1170, 42, knobW, knobH }, { 34, 1226, 42, knobW, knobH },
    // Row 2
    { 57, 16, 158, knobW, knobH }, { 58, 72, 158, knobW, knobH }, { 59, 128, 158, knobW, knobH },
    { 55, 16, 228, 56, 18 },
    { 60, 197, 158, knobW, knobH }, { 61, 253, 158, knobW, knobH }, { 56, 253, 228, 56, 18 },
    { 35, 322, 158, knobW, knobH }, { 36, 378, 158, knobW, knobH }, { 22, 322, 228, 112, 18 },
    { 37, 445, 170, 66, 20 }, { 23, 445, 196, 66, 20 },
    { 38, 515, 158, knobW, knobH }, { 39, 571, 158, knobW, knobH }, { 40, 627, 158, knobW, knobH },
    { 41, 683, 158, knobW, knobH }, { 42, 739, 158, knobW, knobH }, { 89, 795, 158, knobW, knobH },
    { 44, 862, 158, knobW, knobH }, { 45, 918, 158, knobW, knobH }, { 47, 918, 158, knobW, knobH },
    { 46, 974, 158, knobW, knobH }, { 48, 974, 158, knobW, knobH }, { 43, 918, 228, 56, 18 },
    { 68, 1043, 158, knobW, knobH }, { 67, 1043, 228, 56, 18 },
    { 13, 1112, 158, knobW, knobH }, { 14, 1168, 158, knobW, knobH }, { 91, 1224, 158, knobW, knobH },
    // Row 3
    { 62, 14, 282, 66, 20 }, { 63, 14, 308, 66, 20 },
    { 64, 84, 274, knobW, knobH }, { 65, 140, 274, knobW, knobH }, { 66, 196, 274, knobW, knobH },
    { 49, 266, 274, knobW, knobH }, { 50, 322, 274, knobW, knobH }, { 51, 378, 274, knobW, knobH },
    { 52, 434, 274, knobW, knobH },
    { 92, 506, 274, 50, knobH }, { 93, 556, 274, 50, knobH }, { 94, 606, 274, 50, knobH },
    { 95, 656, 274, 50, knobH }, { 96, 706, 274, 50, knobH },
    { 74, 1212, 274, 60, knobH },
    // Bottom knob row of the wavetable section
    { 81, 18, 636, knobW, knobH }, { 82, 82, 636, knobW, knobH }, { 53, 146, 636, knobW, knobH },
    { 54, 210, 636, knobW, knobH }, { 83, 274, 636, knobW, knobH }, { 90, 338, 636, knobW, knobH },
    { 10, 402, 636, knobW, knobH }, { 11, 466, 636, knobW, knobH }, { 12, 530, 636, knobW, knobH },
    { 84, 596, 636, knobW, knobH }, { 101, 653, 636, knobW, knobH }, { 102, 710, 636, knobW, knobH },
    { 97, 779, 636, knobW, knobH }, { 98, 836, 636, knobW, knobH }, { 99, 893, 636, knobW, knobH },
    { 100, 950, 636, knobW, knobH }, { 103, 1019, 636, knobW, knobH }, { 104, 1076, 636, knobW, knobH },
};

// Rounding x and width separately can shift an edge by a pixel. At a window width of 1170 the
// scale is 0.9: panel 0 gets x 171.9 -> 172 and width 111.6 -> 112, so it ends at 284, exactly
// where panel 14 starts (284.4 -> 284), and the one-unit gap of the design closes.
int scaled (float designValue, float scale)
{
    return juce::roundToInt (designValue * scale);
}

// The edges are scaled and rounded, the size is what lies between them: rectangles that
// meet in the design space meet in pixels too, and never overlap by a rounding pixel.
void place (juce::Component* child, float x, float y, float w, float h, float scale)
{
    if (child != nullptr)
    {
        const int left = scaled (x, scale), top = scaled (y, scale);
        child->setBounds (left, top, scaled (x + w, scale) - left, scaled (y + h, scale) - top);
    }
}
} // namespace

void MorvexAudioProcessorEditor::resized()
{
    const float scale = (float) getWidth() / designWidth;
    uiScale = scale;
    placeChildren (scale);

    // Texts and details follow uiScale even where a child's rounded size stays the same, so
    // every child draws again; the background follows the new size at the next paint.
    for (auto* child : getChildren())
        child->repaint();
    background = {};
}

void MorvexAudioProcessorEditor::placeChildren (float s)
{
    for (const auto& r : panelRects)
        place (&panels[(size_t) r.index], r.x, r.y, r.w, r.h, s);

    place (volumeKnob.get(), 15, 42, knobW, knobH, s);
    place (&lcd, 86, 42, 88, 34, s);
    place (presetLoadButton.get(), 86, 82, 88, 20, s);
    place (presetSaveButton.get(), 86, 106, 88, 20, s);

    // Controls 0 to 3 form the upper row and 4 to 7 the lower, at x 224, 254, 284 and 314. The
    // last ends at 340, inside panel 3, whose right edge is 348.
    for (int i = 0; i < 4; ++i)
    {
        const float x = 224.0f + 30.0f * (float) i;
        place (getControl (i), x, 56, 26, 20, s);
        place (getControl (4 + i), x, 82, 26, 20, s);
    }

    // Controls 45 and 47 share one rectangle, as do 46 and 48, so the two of a pair cover each
    // other if both are visible.
    for (const auto& r : controlRects)
        place (getControl (r.index), r.x, r.y, r.w, r.h, s);

    // The pitch of 86.4 leaves 30.4 units after each 56-unit knob, where paint writes the macro
    // letter. The last knob ends at 1183.6, before control 74 at 1212.
    for (int j = 0; j < 5; ++j)
        place (getControl (69 + j), 782.0f + 86.4f * (float) j, 274, knobW, knobH, s);

    // Two equal halves, at x 18 and 658; each is 618 wide, so they end at 636 and 1276, within
    // panel 19.
    for (int k = 0; k < 2; ++k)
    {
        const float x = 18.0f + 640.0f * (float) k;
        place (getControl (77 + k), x, 380, 618, 82, s);
        // Lies within the rectangle of the control placed just before, 6 units in from its right
        // and bottom edges (546 + 66 = 612 of 618, 436 + 20 = 456 of 462).
        place (getControl (79 + k), x + 546.0f, 436, 66, 20, s);
        place (getControl (75 + k), x, 470, 618, 150, s);
        // This square and the next sit side by side in the top right corner of control 75 + k, 2
        // units apart (518 + 46 = 564, then 566).
        place (getControl (87 + k), x + 518.0f, 473, 46, 46, s);
        place (getControl (85 + k), x + 566.0f, 473, 46, 46, s);
    }
}
