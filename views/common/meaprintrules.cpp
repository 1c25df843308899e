/*
 * Cuts a printable page into bands and diagram rectangles, and builds the texts printed on it. The
 * layout works by subtraction: one working rectangle starts as the whole page, bands are taken
 * from its top or bottom, and what is left goes to the diagrams, so the order of the cuts decides
 * the result. The table and status heights are inputs and must be known before the layout runs.
 */
#include "views/common/meaprintrules.h"

#include "foundation/texts/texttable.h"
#include "screens/reports/reportpage.h"

namespace {

// Text 0 has to stay first: MeaPrintFooterText takes a nonzero id as the sign that a blank goes
// before it.
constexpr int32_t kFooterTexts[] = {0, 1, 6, 7, 8, 9};

void DateAppend(const CDate& date, CStr& text) {
  CDateText dateText;
  dateText.date.DateCopy(date);
  text.TextAppend(dateText.TextGet(), 64);
}

}  // namespace

int32_t MeaPageLayout(const structMeaPageInput& input, structMeaPageLayout* out) {
  if (!out) return eMeaPageNoRoom;
  *out = structMeaPageLayout();
  if (input.diagramCount < 1) return eMeaPageNoDiagram;
  const int32_t h = input.h;
  if (h < 1 || input.page.IsEmpty()) return eMeaPageNoRoom;
  CIntRect rest = input.page;
  out->head = RectBandTake(rest, 4 * h, 0);
  out->footer = RectBandTake(rest, h / 2, 1);
  const bool portrait = input.page.Width() <= input.page.Height();
  const int32_t commentHeight = portrait && input.typeCode != kMeaTypePhase ? rest.Height() / 2 : 3 * h;
  out->comment = RectBandTake(rest, commentHeight, 1);
  if (input.typeCode == kMeaTypeBalancing && input.tableHeight > 0)
    out->table = RectBandTake(rest, input.tableHeight, 0);
  if (rest.Height() < out->comment.Height()) {
    // The comment gives up room down to 2h.
    const int32_t gain = out->comment.Height() - 2 * h;
    if (gain > 0) {
      // The rest ends just above the comment, so moving both edges by one amount keeps them
      // touching. With h = 50, a comment of 1587 and 988 left, gain is 1487: the comment keeps 100
      // and the diagrams get 2475.
      out->comment.top += gain;
      rest.bottom += gain;
    }
  }
  if (rest.IsEmpty()) return eMeaPageNoRoom;
  out->diagramArea = rest;
  const int32_t count = input.diagramCount;
  // Entries beyond those the kind places stay empty rectangles, so the view's indices remain
  // valid.
  out->diagrams.assign(static_cast<size_t>(count), CIntRect());
  std::vector<CIntRect>& d = out->diagrams;
  const int32_t type = input.typeCode;
  if (type == kMeaTypePhase && count >= 2) {
    if (count >= 3) {
      d[0] = RectBandTake(rest, rest.Height() / 3, 0);
      d[1] = RectBandTake(rest, rest.Height() / 3, 0);
      d[2] = rest;
    } else {
      d[0] = RectBandTake(rest, rest.Height() / 2, 0);
      d[1] = rest;
    }
    return eMeaPageLaidOut;
  }
  if ((type == kMeaTypeCoasting || type == kMeaTypeLTR) && input.statusHeight > 0)
    out->status = RectBandTake(rest, input.statusHeight, 1);
  if (type == kMeaTypeCoasting && count >= 4) {
    const int32_t w2 = rest.Width() / 2, h2 = rest.Height() / 2;
    d[0] = CIntRect(rest.left, rest.top, rest.left + w2 - 1, rest.top + h2 - 1);
    d[1] = CIntRect(rest.left + w2, rest.top, rest.right, rest.top + h2 - 1);
    d[2] = CIntRect(rest.left, rest.top + h2, rest.left + w2 - 1, rest.bottom);
    d[3] = CIntRect(rest.left + w2, rest.top + h2, rest.right, rest.bottom);
    return eMeaPageLaidOut;
  }
  if (type == kMeaTypeCoasting && count >= 2) {
    const int32_t strip = rest.Height() / 2;
    // Edges are inclusive, hence the + 1: with right = 2399 and strip = 794 the second diagram
    // starts at 1606 and the first ends at 1605.
    d[1] = CIntRect(rest.right - strip + 1, rest.top, rest.right, rest.bottom);
    rest.right -= strip;
  } else if (type == kMeaTypeLTR && count >= 2) {
    d[1] = RectBandTake(rest, rest.Height() / 2, 1);
  }
  d[0] = rest;
  return rest.IsEmpty() ? eMeaPageNoRoom : eMeaPageLaidOut;
}

void MeaPrintStatusWrap(const char* text, int32_t width,
                        const std::function<int32_t(const std::string&)>& widthOf, std::string& lines) {
  lines.clear();
  if (!text) return;
  std::string line;
  const char* piece = text;
  while (*piece) {
    const char* end = piece;
    while (*end && *end != ',') ++end;
    // The comma belongs to the piece it ends; stepping over it also guarantees progress when a
    // piece is only a comma.
    if (*end == ',') ++end;
    const std::string next(piece, static_cast<size_t>(end - piece));
    // An empty line is not flushed, so a piece that is too wide puts no blank line before itself.
    // A text exactly as wide as the limit still fits.
    if (!line.empty() && widthOf(line + next) > width) {
      lines += line;
      lines += '\n';
      line.clear();
    }
    line += next;
    piece = end;
  }
  lines += line;
}

void MeaPrintKindText(const char* typeName, const char* params, CStr& text) {
  text.TextSet(typeName ? typeName : "");
  if (!params || TextIsBlank(params)) return;
  text.TextAppend(" / ", 8);
  text.TextAppend(params, 64);
}

void MeaPrintDateText(int32_t typeCode, const CDate& first, const CDate& last, const CDate& measured,
                      CStr& text) {
  text.TextSet("");
  if (MeaTypeIsScalar(typeCode) || typeCode == kMeaTypePhase) {
    text.TextAppend(AppText(eTextFrom), 64);
    text.TextAppend(" ", 64);
    DateAppend(first, text);
    text.TextAppend(" ", 64);
    text.TextAppend(AppText(eTextTo), 64);
    text.TextAppend(" ", 64);
    DateAppend(last, text);
    return;
  }
  DateAppend(measured, text);
}

void MeaPrintFooterText(CStr& text) {
  text.TextSet("");
  for (int32_t id : kFooterTexts) {
    if (id) text.TextAppend(" ", 64);
    text.TextAppend(AppText(id), 64);
  }
}
