// The page of the measurement print, as rectangle arithmetic in pixels, and its fixed texts.
//
// From the top of the printable area a head band of 4h (h: the height of the title text in the title
// font), at the bottom a footer band of h/2; of what remains the comment band takes the lower half on a
// page that is not wider than tall (and not for a phase measurement), else a band of 3h; the diagram
// area is the rest. A balancing measurement prints its table in a band at the top of the diagram area.
// When the diagram area is then lower than the comment band, the comment band shrinks to 2h and the
// diagram area takes the difference.
//
// The diagrams by kind and by the number of diagrams the view itself holds (never more than it has):
//   phase (type 7)     two: the first in the upper half, the second below; three: the first two in strips
//                      at the top, each a third of the area left at that moment, the third in the rest;
//   coasting (16)      a strip for the status text at the bottom first (when the view shows one); four:
//                      a 2 x 2 grid (the first top left, then top right, bottom left, bottom right); two:
//                      the second in a strip along the right side as wide as half the area's height;
//   long-time rec. (17) the status strip first; two: the second in the lower half;
//   every other kind   the first diagram takes the whole area.
//
// Platform-free. Results are int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "domain/codes/codes.h"
#include "foundation/base/datetime.h"
#include "foundation/base/geometry.h"
#include "foundation/base/str.h"

// What the page is laid out for.
struct structMeaPageInput {
  CIntRect page;             // the printable area
  int32_t h = 0;             // the title text's height
  int32_t typeCode = 0;      // the measurement type
  int32_t diagramCount = 0;  // the diagrams the view holds
  int32_t tableHeight = 0;   // balancing: the table's band (its rows + 10 mm); else 0
  int32_t statusHeight = 0;  // coasting and long-time recordings: the status text's strip; else 0
};

// The rectangles of the page (empty where the page has none).
struct structMeaPageLayout {
  CIntRect head, table, diagramArea, status, comment, footer;
  std::vector<CIntRect> diagrams;  // by the view's diagram index
};

// Results of MeaPageLayout.
enum enumMeaPageLayout : int32_t {
  eMeaPageLaidOut = 1,
  eMeaPageNoDiagram = 0,  // the view holds no diagram (nothing laid out)
  eMeaPageNoRoom = -1,    // the printable area or the title height is empty, or no diagram area is left
};

// Lays the page out. An enumMeaPageLayout result.
int32_t MeaPageLayout(const structMeaPageInput& input, structMeaPageLayout* out);

// The status text of a coasting or recording page broken into lines no wider than width where it can
// be: a line ends after a "," when the next piece would make it wider; a piece wider than the width
// stands on a line of its own. widthOf gives the width of a text in the font it is printed in. Into
// lines (emptied first), joined by "\n".
void MeaPrintStatusWrap(const char* text, int32_t width,
                        const std::function<int32_t(const std::string&)>& widthOf, std::string& lines);

// The measurement's kind as the title and the head block show it: the type's name, then " / " and its
// parameter text when that is not blank (null texts count as empty). Into text (emptied first).
void MeaPrintKindText(const char* typeName, const char* params, CStr& text);
// The head block's date: for types 0 to 7 and 10 to 13 "from", " ", the first date, " ", "to", " ", the
// last date; for the other types the measurement's date (year-month-day with "-"). Into text (emptied
// first).
void MeaPrintDateText(int32_t typeCode, const CDate& first, const CDate& last, const CDate& measured,
                      CStr& text);
// The footer: the program's name and version, the library's version and platform and texts 8 and 9,
// joined by " ". Into text (emptied first).
void MeaPrintFooterText(CStr& text);
