// The page layout of a printed report, as rectangle arithmetic in pixels.
//
// The first page: from the top a head band of 2h, below it a comment band of h, at the very bottom a
// footer band of h/2; the body is what remains. A continuation page has only the footer band. h is the
// height of the report's path text in the title font.
//
// The body takes the machines one after another: each begins with its machine line (h), then the
// table's header row and as many of its rows as fit; the rest continue on the next pages below the
// header row again, without the machine line. A machine after the first starts on a new page when less
// room is left than its header row, one row and one line. A page whose empty body cannot take the
// header and one row (with the machine line where one is due) takes no row at all: the layout stops
// there (a print would otherwise break pages for ever).
//
// Platform-free. Results are int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/geometry.h"

// The band of height n taken from the top (from the bottom with fromBottom) of the rest, which shrinks
// by it: the band.
CIntRect RectBandTake(CIntRect& rest, int32_t n, int32_t fromBottom);

// The rectangle a framed band's text goes into: the band less the margin on every side (the printed
// texts keep a blank's width off their frames); empty when the margin leaves nothing.
CIntRect RectMarginTake(const CIntRect& band, int32_t margin);

// The bands of a page (empty rectangles where a page has none).
struct structReportBands {
  CIntRect head;
  CIntRect comment;
  CIntRect body;
  CIntRect footer;
};

// The bands of the first page (first 1) or of a continuation page (first 0) in the page rectangle. 1;
// 0 when h is below 1 or nothing is left for the body.
int32_t ReportBandsGet(const CIntRect& page, int32_t h, int32_t first, structReportBands* out);

// Results of CReportPageFlow::RowsPlace and ReportPagePlan.
constexpr int32_t kReportPageNoRoom = -1;  // an empty page's body takes no row

// The walk of the machines over the pages.
class CReportPageFlow {
 public:
  // Heights in pixels: the machine line, the table's header row and one table row; the bodies of the
  // first and of every further page.
  CReportPageFlow(int32_t line, int32_t header, int32_t row, const CIntRect& firstBody,
                  const CIntRect& nextBody);

  // 1 when the machine about to start needs a new page first (not the first machine, and the body has
  // less room left than the header row, one row and the machine line); else 0.
  int32_t MachineBreakNeeded(int32_t machine) const;
  // The next page: its number grows and the body is a continuation page's.
  void PageBreak();
  // Takes the machine line from the body's top: its top.
  int32_t LinePlace();
  // How many of the rows left of a machine go onto this page below the header row (the body's top then
  // moves below them); 0 when none fits on a page that holds rows already (a page break comes next);
  // kReportPageNoRoom when none fits on a page without rows yet. With no rows left the header row alone
  // is placed (0).
  int32_t RowsPlace(int32_t left);

  int32_t lineHeight, headerHeight, rowHeight;
  CIntRect next;  // the body of a continuation page
  int32_t page = 1;
  int32_t top = 0;     // where the next thing goes
  int32_t bottom = 0;  // the body's bottom on this page
  int32_t empty = 1;
};

// One piece of a machine on a page.
struct structReportPiece {
  int32_t page = 0;
  int32_t machine = 0;
  int32_t firstRow = 0;  // the first of its rows (from 0)
  int32_t rows = 0;      // rows on this page (the header row above them)
  int32_t line = 0;      // 1 when the machine line stands above it
  int32_t top = 0;       // the top of the machine line, else of the header row
};

// The pieces of a report of machines with those row counts laid out by the flow. The page count; 0
// without machines; kReportPageNoRoom when a page takes no row (the pieces so far stay in out).
int32_t ReportPagePlan(CReportPageFlow flow, const std::vector<int32_t>& rowCounts,
                       std::vector<structReportPiece>* out);
