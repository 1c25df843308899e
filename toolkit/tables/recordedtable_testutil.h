// A table window of the native tests on the recording back end: a shown parent window (100, 100) to
// (499, 399) with the table of type T at (110, 130) to (409, 329) over it, drawn with every call
// recorded. Native builds only (the recording back end). Shared by the property tables' tests.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/tables/table.h"
#include "toolkit/window/drawrecord.h"
#include "toolkit/window/window.h"

template <class T>
class TRecordedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.RectSet(100, 100, 499, 399);
    parent.StateSet(eStateCaption);
    table = new T(&parent);
    table->RectSet(110, 130, 409, 329);
    ASSERT_EQ(parent.WindowCreate(), 1);
    parent.WindowShow();
  }
  void TearDown() override { parent.WindowDestroy(); }
  // Draws the table on its window's canvas, the recorder emptied first.
  void Draw() {
    m_recorder.calls.clear();
    CCanvasScreen* c = table->CanvasGet();
    const int32_t opened = c->ResourceOpen();
    table->WindowDraw(c);
    if (opened > 0) c->ResourceClose();
  }
  // The inner rectangle of a visible body cell.
  CIntRect Cell(int32_t row, int32_t column) {
    CIntRect cell;
    EXPECT_EQ(table->CellRectGet(row, column, eTablePartBody, GridMetricsOf(table->CanvasGet()), &cell), 1);
    return cell;
  }

  CDrawRecorder m_recorder;
  CDrawRecorderUse m_use{&m_recorder};
  CUIWin parent;
  T* table = nullptr;  // owned by the parent window
};
