// The property table of dialogs natively, on the recording back end: the skin's pen and the grid
// styles it takes away, captions that are never edited, and caption and value cells drawn with their
// colon, their grey frame and their colours, or plain when captions are not marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/tables/dialogdata.h"
#include "toolkit/tables/recordedtable_testutil.h"
#include "toolkit/window/drawrecord.h"

namespace {

// A property table of three rows; row 2 has an empty value, row 1 a long caption when asked.
class CProperties : public CUIDialogData {
 public:
  // The row count must match the three-entry text arrays in CellDraw, which are indexed by row
  // without a check.
  explicit CProperties(CWin* parentWin) : CUIDialogData(parentWin) { RowCountSet(3); }
  int32_t CellDraw(structCellDraw* draw) override {
    static const char* const kCaptions[3] = {"Name", "Alarm level", "Comment"};
    static const char* const kValues[3] = {"Pump 7", "40 %", ""};
    if (draw->column == 0) {
      const char* caption =
          draw->row == 1 && !longCaption.empty() ? longCaption.c_str() : kCaptions[draw->row];
      return PropertyCellDraw(draw, caption, kPropertyCaptionFlags);
    }
    return PropertyCellDraw(draw, kValues[draw->row], kPropertyValueFlags);
  }
  // The base class fills the colours first; the alarm pair replaces them only when that succeeded,
  // and only for the value in row 1.
  int32_t CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* cellColors,
                        CCanvas* canvas) override {
    const int32_t r = CUIDialogData::CellColorsGet(part, row, column, cellColors, canvas);
    if (r > 0 && row == 1 && column == 1) *cellColors = {ePaletteRed, ePaletteYellow};  // an alarm
    return r;
  }
  // Returning 0 supplies no editor, so the test sees which cells are asked for without having to
  // build a control. Each request is kept as "row,column".
  int32_t CellEditorCreate(structEditor*, structEditor* request) override {
    asked.push_back(std::to_string(request->row) + "," + std::to_string(request->column));
    return 0;
  }
  std::string longCaption;
  std::vector<std::string> asked;
};

using PropertyTable = TRecordedTable<CProperties>;

TEST(Skin, TakesAwayTheFrameAndTheLinesOnly) {
  CUIGrid grid;
  grid.StyleSet(0x3FFFFF);
  CUISkinGrid skin(&grid);
  // The three cleared styles together are the bits 0x3080, so 0x3FFFFF must become 0x3FCF7F; any
  // other lost bit fails the comparison.
  EXPECT_EQ(grid.StyleGet(), 0x3FFFFFu & ~0x3080u);
  EXPECT_EQ(skin.grid, &grid);
  CUISkinGrid none(nullptr);  // nothing to style
  EXPECT_EQ(none.grid, nullptr);
}

// The inner block ends the first recorder before the second is installed. Its skin is built before
// any recorder, so the pen's creation fails in the constructor and succeeds only when LinePenGet
// tries again.
TEST(Skin, PenIsGreySolidOnePixelAndMadeOnceItCanBe) {
  {
    CUISkin skin;  // no drawing back end: no handle yet
    EXPECT_EQ(skin.penMade, 0);
    CDrawRecorder recorder;
    CDrawRecorderUse use(&recorder);
    EXPECT_EQ(skin.LinePenGet(), &skin.linePen);
    EXPECT_EQ(skin.penMade, 1);
  }
  CDrawRecorder recorder;
  CDrawRecorderUse use(&recorder);
  CUISkin skin;
  EXPECT_EQ(skin.penMade, 1);
  EXPECT_EQ(skin.linePen.red, 128);
  EXPECT_EQ(skin.linePen.green, 128);
  EXPECT_EQ(skin.linePen.blue, 128);
  EXPECT_EQ(skin.linePen.style, ePenSolid);
  EXPECT_EQ(skin.linePen.width, 1);
}

TEST_F(PropertyTable, IsAnActiveTwoColumnTableWithTheSkinOnItsOwnGrid) {
  // The skin's grid pointer must be the table's own CUIGrid base, since the constructor passes the
  // table itself to CUISkinGrid.
  EXPECT_EQ(table->grid, static_cast<CUIGrid*>(table));
  EXPECT_EQ(table->StyleHas(eGridActive), 1);
  for (const uint32_t style : {eGridFrame, eGridRowLines, eGridColumnLines})
    EXPECT_EQ(table->StyleHas(style), 0);
  EXPECT_EQ(table->ColumnCountGet(), 2);
  const structAxis axis{1280, 254};  // 100 pixels a centimetre
  // At 100 pixels a centimetre one pixel is a tenth of a millimetre, so the column width of 400
  // tenths comes out as 400 pixels.
  EXPECT_EQ(table->ColumnSizeGet(1, eUnitPixel, axis), 400);
  EXPECT_EQ(table->captionsMarked, 1);
}

TEST_F(PropertyTable, CaptionsAreNeverEditedValuesAreAsked) {
  Draw();
  for (const int32_t column : {0, 1}) {
    CUIRectangle rect;
    CUITable::structHit hit;
    // The hit keeps a pointer to the rectangle, so CellRectGet may fill it afterwards, as long as
    // that happens before the hit is used.
    hit.cell = &rect;
    hit.row = 1;
    hit.column = column;
    table->CellRectGet(1, column, eTablePartBody, GridMetricsOf(table->CanvasGet()), &rect);
    EXPECT_EQ(table->CellEditableTest(&hit), column == 0 ? 0 : 1) << column;
    table->ActionCellButton(eMouseLeftDown, &hit);
    table->ActionCellButton(eMouseLeftUp, &hit);
  }
  // Both cells got a press and a release, yet there is one entry: the caption asked for no editor,
  // and the value asked once for the whole click.
  EXPECT_EQ(table->asked, std::vector<std::string>{"1,1"});
  EXPECT_EQ(table->CellEditableTest(nullptr), 0);
}

// Six cells give five texts because the comment's value is empty, but three frames when marked: an
// empty value is still framed. In the plain case both the colons and the frames go.
TEST_F(PropertyTable, CellsDrawWithColonFrameAndColoursOrPlain) {
  struct Case {
    const char* name;
    int32_t marked;
    std::vector<std::string> texts;
    size_t frames;
  } cases[] = {
      {"marked", 1, {"Name:", "Pump 7", "Alarm level:", "40 %", "Comment:"}, 3},
      {"plain", 0, {"Name", "Pump 7", "Alarm level", "40 %", "Comment"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table->captionsMarked = c.marked;
    Draw();
    EXPECT_EQ(m_recorder.Texts(), c.texts);  // the empty value draws no text
    // With the row and column line styles taken away by the skin, the grid itself must draw no
    // lines in either case.
    EXPECT_TRUE(m_recorder.CallsOf(eDrawLine).empty());
    const std::vector<structDrawCall> frames = m_recorder.CallsOf(eDrawFrame);
    ASSERT_EQ(frames.size(), c.frames);
    for (size_t i = 0; i < frames.size(); ++i) {
      // Only column 1 is framed and rows are drawn from the top, so the index of a frame is also
      // its row.
      const CIntRect cell = Cell(static_cast<int32_t>(i), 1);
      EXPECT_EQ(frames[i].rect.left, cell.left);
      EXPECT_EQ(frames[i].rect.top, cell.top);
      EXPECT_EQ(frames[i].rect.right, cell.right);
      EXPECT_EQ(frames[i].rect.bottom, cell.bottom);
      EXPECT_EQ(frames[i].flags, 15);
      EXPECT_EQ(frames[i].colour.red, 128);
      EXPECT_EQ(frames[i].colour.blue, 128);
    }
    // Captions right-aligned, values centred; the alarm cell red on yellow.
    for (const structDrawCall& text : m_recorder.CallsOf(eDrawText)) {
      // A text rectangle is inset from its own cell, so one that starts left of column 1 belongs
      // to a caption.
      const bool caption = text.rect.left < Cell(0, 1).left;
      // The bits of eTextRight lie within the eTextHCentre mask, so one mask tells right-aligned
      // from centred.
      EXPECT_EQ(text.flags & eTextHCentre, caption ? eTextRight : eTextHCentre) << text.text;
      EXPECT_EQ(text.colour.red, text.text == "40 %" ? 255 : 0) << text.text;
    }
    const std::vector<structDrawCall> fills = m_recorder.CallsOf(eDrawFill);
    bool yellow = false;
    // The loop runs on after a match, so the last fill starting at the alarm cell's corner
    // decides, which is the colour left visible there.
    for (const structDrawCall& fill : fills) {
      if (fill.rect.left == Cell(1, 1).left && fill.rect.top == Cell(1, 1).top)
        yellow = fill.colour.red == 255 && fill.colour.green == 255 && fill.colour.blue == 0;
    }
    // Checked in both cases, because the cell colours do not depend on captionsMarked.
    EXPECT_TRUE(yellow);
  }
}

// The 150 characters need a buffer of 152, for the colon and the closing NUL; a buffer of fixed,
// shorter length would cut the colon off.
TEST_F(PropertyTable, LongCaptionKeepsItsColon) {
  table->longCaption = std::string(150, 'c');
  Draw();
  const std::vector<std::string> texts = m_recorder.Texts();
  // Stops the test before the index below could run past the end. Texts come row by row, so index
  // 2 is the caption of row 1, after the caption and value of row 0.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[2], std::string(150, 'c') + ":");
}

}  // namespace
