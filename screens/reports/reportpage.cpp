/*
 * Cuts a page into bands and spreads the rows of machines over pages. ReportBandsGet takes each
 * band off one shrinking rectangle and leaves the rest as the body. ReportPagePlan drives a
 * CReportPageFlow: a break check per machine, its line, then rows and page breaks until none are
 * left. The calls share top, bottom and empty, so their order matters.
 */
#include "screens/reports/reportpage.h"

#include <cstddef>

CIntRect RectBandTake(CIntRect& rest, int32_t n, int32_t fromBottom) {
  CIntRect band = rest;
  if (fromBottom) {
    // Edges are inclusive, hence the 1: a band of 20 from bottom 1999 starts at 1980 and leaves
    // the rest ending at 1979.
    band.top = rest.bottom - n + 1;
    rest.bottom = band.top - 1;
  } else {
    band.bottom = rest.top + n - 1;
    rest.top = band.bottom + 1;
  }
  return band;
}

CIntRect RectMarginTake(const CIntRect& band, int32_t margin) {
  if (margin < 0) margin = 0;
  CIntRect inner(band.left + margin, band.top + margin, band.right - margin, band.bottom - margin);
  if (inner.right < inner.left || inner.bottom < inner.top)
    inner = CIntRect(band.left, band.top, band.left - 1, band.top - 1);
  return inner;
}

int32_t ReportBandsGet(const CIntRect& page, int32_t h, int32_t first, structReportBands* out) {
  if (!out || h < 1) return 0;
  *out = structReportBands();
  CIntRect rest = page;
  if (first) {
    out->head = RectBandTake(rest, 2 * h, 0);
    out->comment = RectBandTake(rest, h, 0);
  }
  out->footer = RectBandTake(rest, h / 2, 1);
  out->body = rest;
  return rest.IsEmpty() ? 0 : 1;
}

CReportPageFlow::CReportPageFlow(int32_t line, int32_t header, int32_t row, const CIntRect& firstBody,
                                 const CIntRect& nextBody)
    : lineHeight(line), headerHeight(header), rowHeight(row), next(nextBody) {
  top = firstBody.top;
  // One past the last pixel, so bottom - top is the free height: a body from 100 to 599 gives 500.
  bottom = firstBody.bottom + 1;
}

int32_t CReportPageFlow::MachineBreakNeeded(int32_t machine) const {
  return machine > 0 && !empty && bottom - top < headerHeight + rowHeight + lineHeight ? 1 : 0;
}

void CReportPageFlow::PageBreak() {
  ++page;
  top = next.top;
  bottom = next.bottom + 1;
  empty = 1;
}

int32_t CReportPageFlow::LinePlace() {
  const int32_t at = top;
  top += lineHeight;
  return at;
}

int32_t CReportPageFlow::RowsPlace(int32_t left) {
  const int32_t room = bottom - top - headerHeight;
  int32_t n = rowHeight > 0 && room > 0 ? room / rowHeight : 0;
  if (n > left) n = left;
  if (left > 0 && n < 1) {
    // Only a page that holds rows already may send the rest on: an empty one never gets more room.
    return empty ? kReportPageNoRoom : 0;
  }
  top += headerHeight + n * rowHeight;
  // A header row without rows counts too, so the next machine may ask for a page break.
  empty = 0;
  return n;
}

// The flow is a copy: the caller's stays at its start and can plan again.
int32_t ReportPagePlan(CReportPageFlow flow, const std::vector<int32_t>& rowCounts,
                       std::vector<structReportPiece>* out) {
  if (rowCounts.empty()) return 0;
  for (size_t m = 0; m < rowCounts.size(); ++m) {
    const int32_t machine = static_cast<int32_t>(m);
    if (flow.MachineBreakNeeded(machine)) flow.PageBreak();
    structReportPiece piece;
    piece.machine = machine;
    piece.page = flow.page;
    piece.line = 1;
    piece.top = flow.LinePlace();
    const int32_t total = rowCounts[m] > 0 ? rowCounts[m] : 0;
    int32_t done = 0;
    for (;;) {
      // Saved before RowsPlace moves it; a continuation piece starts here, at its header row.
      const int32_t top = flow.top;
      const int32_t n = flow.RowsPlace(total - done);
      if (n == kReportPageNoRoom) return kReportPageNoRoom;
      if (n > 0 || done == total) {
        if (!piece.line) piece.top = top;
        piece.firstRow = done;
        piece.rows = n;
        if (out) out->push_back(piece);
        done += n;
      }
      if (done >= total) break;
      // The new page is empty, so the next RowsPlace places a row or ends the plan.
      flow.PageBreak();
      piece.page = flow.page;
      piece.line = 0;
    }
  }
  return flow.page;
}
