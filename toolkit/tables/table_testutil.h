// A table that draws the way the application's tables draw: each cell filled with its background
// colour and its text written in its text colour with the shared font and text buffer. Header cells
// read "H<row>.<column>", body cells "<row>.<column>". Shared by the table tests of both builds.
#pragma once

#include <cstdint>

#include "foundation/texts/texttable.h"
#include "toolkit/tables/table.h"

// The texts of the choices of the editor tests: 1 "Off", 2 "Low", 3 "High", 4 "Auto".
class CChoiceTexts : public CLocalityText {
 public:
  const char* TextGet(uint32_t id) override {
    static const char* const kTexts[] = {"", "Off", "Low", "High", "Auto"};
    return id < 5 ? kTexts[id] : "";
  }
};

class CTextTable : public CUITable {
 public:
  CTextTable(int32_t rows, int32_t columns, int32_t rowHeightTenths = 52, int32_t columnWidthTenths = 150) {
    RowCountSet(rows);
    ColumnCountSet(columns);
    CUIRow::value = rowHeightTenths;
    CUIRow::unit = eUnitTenthMm;
    CUIColumn::value = columnWidthTenths;
    CUIColumn::unit = eUnitTenthMm;
    StyleSet(eGridRowLines | eGridColumnLines);
  }

  int32_t CellDraw(structCellDraw* draw) override {
    ++cellsDrawn;
    CCanvas* canvas = draw->canvas;
    const bool header = askingPart != eTablePartBody;
    structCellColors* colours = CellDataGet(askingPart, draw->row, draw->column, canvas);
    if (!colours) return 0;
    if (colours->background != ePaletteCount) {
      draw->cell->AreaFill(canvas, PaletteColorPtrGet(colours->background));
    }
    if (colours->text != ePaletteCount) PaletteColorGet(colours->text, canvas->foreground);
    CStr* text = CellTextBufferGet();
    CUIFont* cellFont = CellFontGet(canvas, 37);
    if (!text || !cellFont) return 0;
    text->Format("%s%d.%d", header ? "H" : "", draw->row, draw->column);
    cellFont->TextDraw(canvas, *draw->cell, eTextHCentre | eTextVCentre | eTextClip, text->text, -1, nullptr);
    return 1;
  }

  int32_t cellsDrawn = 0;
};
