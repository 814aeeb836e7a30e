#pragma once
// The records of the placed items, one per item, in 1-based tables that grow
// by one with each Add*. Record k describes widget element k - 1. A new record
// has every number 0, every flag False and every text empty. Booleans are kept
// as the 16-bit value received (True -1, False 0), without normalising.

#include <cstdint>
#include <string>

namespace paperlet {

// What the four text-bearing kinds (combo boxes, check boxes, text boxes and
// labels) all hold: the font, the colours, the place but for the height, the
// tool tip, and whether the item shows and prints.
struct TextBearingItem {
    std::u16string FontName;
    int16_t FontSize = 0;
    int16_t FontBold = 0;
    int16_t FontItalic = 0;
    int16_t FontStrikeThrough = 0;
    int16_t FontUnderline = 0;
    int32_t BackColor = 0;
    int32_t ForeColor = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    std::u16string ToolTip;
    int16_t Visible = 0;
    int16_t PrintIt = 0;
};

// No member sets a combo box's height.
struct ComboItem : TextBearingItem {
    int16_t TabIndex = 0;
    int16_t TabStop = 0;
    int16_t PrintBorder = 0;
};

struct CheckItem : TextBearingItem {
    std::u16string Text;
    int32_t Height = 0;
    int16_t TabIndex = 0;
    int16_t TabStop = 0;
};

struct TextItem : TextBearingItem {
    std::u16string Text;
    int32_t Height = 0;
    int16_t TabStop = 0;
    int16_t TabIndex = 0;
    int16_t PrintBorder = 0;
};

struct LabelItem : TextBearingItem {
    std::u16string Caption;
    int32_t Height = 0;
    std::u16string Alignment;
    int16_t Border = 0;
};

struct ShapeItem {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    int16_t Visible = 0;
    int32_t BackColor = 0;
    int16_t BackStyle = 0;
    int32_t BorderColor = 0;
    int16_t BorderStyle = 0;
    int32_t BorderWidth = 0;
    int32_t FillColor = 0;
    int16_t FillStyle = 0;
    int16_t ShapeType = 0;
    int16_t PrintIt = 0;
};

struct LineItem {
    int32_t BorderColor = 0;
    int16_t BorderStyle = 0;
    int32_t BorderWidth = 0;
    // End points are 16-bit, while the other records keep Left and Top in 32 bits: 40000 fits
    // there but exceeds the 32767 limit here.
    int16_t X1 = 0;
    int16_t X2 = 0;
    int16_t Y1 = 0;
    int16_t Y2 = 0;
    int16_t Visible = 0;
    int16_t PrintIt = 0;
};

}  // namespace paperlet
