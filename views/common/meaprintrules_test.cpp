#include "views/common/meaprintrules.h"

#include <gtest/gtest.h>

namespace {

// A4 portrait at 300 dpi (2400 x 3400 pixels) and its landscape turn; h = 50.
const CIntRect kPortrait(0, 0, 2399, 3399);
const CIntRect kLandscape(0, 0, 3399, 2399);

std::vector<int32_t> Edges(const CIntRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

TEST(MeaPrintRulesTest, TheBandsOfAPortraitAndALandscapePage) {
  structMeaPageLayout layout;
  structMeaPageInput input{kPortrait, 50, 1, 1, 0, 0};
  ASSERT_EQ(MeaPageLayout(input, &layout), eMeaPageLaidOut);
  EXPECT_EQ(Edges(layout.head), (std::vector<int32_t>{0, 0, 2399, 199}));
  EXPECT_EQ(Edges(layout.footer), (std::vector<int32_t>{0, 3375, 2399, 3399}));
  // 3175 between head and footer: the comment takes the lower half (1587), the diagram the rest.
  EXPECT_EQ(Edges(layout.comment), (std::vector<int32_t>{0, 1788, 2399, 3374}));
  EXPECT_EQ(Edges(layout.diagrams[0]), (std::vector<int32_t>{0, 200, 2399, 1787}));
  // Landscape: a comment band of 3h.
  input.page = kLandscape;
  ASSERT_EQ(MeaPageLayout(input, &layout), eMeaPageLaidOut);
  EXPECT_EQ(layout.comment.Height(), 150);
  EXPECT_EQ(layout.comment.bottom, 2374);
  EXPECT_EQ(Edges(layout.diagrams[0]), (std::vector<int32_t>{0, 200, 3399, 2224}));
  // No diagram: nothing laid out; no title height or page: no room.
  input.diagramCount = 0;
  EXPECT_EQ(MeaPageLayout(input, &layout), eMeaPageNoDiagram);
  input.diagramCount = 1;
  input.h = 0;
  EXPECT_EQ(MeaPageLayout(input, &layout), eMeaPageNoRoom);
}

struct structKindCase {
  const char* name;
  structMeaPageInput input;
  std::vector<std::vector<int32_t>> diagrams;
  std::vector<int32_t> status;  // empty: none
};

TEST(MeaPrintRulesTest, TheDiagramsOfEachKind) {
  // Portrait without a phase type: the diagram area is {0, 200, 2399, 1787} (1588 high); with the
  // phase type the comment band is 3h, the area {0, 200, 2399, 3224} (3025 high).
  const structKindCase cases[] = {
      {"phase, two diagrams", {kPortrait, 50, 7, 2, 0, 0}, {{0, 200, 2399, 1711}, {0, 1712, 2399, 3224}}, {}},
      {"phase, three diagrams",
       {kPortrait, 50, 7, 3, 0, 0},
       {{0, 200, 2399, 1207}, {0, 1208, 2399, 1879}, {0, 1880, 2399, 3224}},
       {}},
      {"coasting, four diagrams, status",
       {kPortrait, 50, 16, 4, 0, 87},
       {{0, 200, 1199, 949}, {1200, 200, 2399, 949}, {0, 950, 1199, 1700}, {1200, 950, 2399, 1700}},
       {0, 1701, 2399, 1787}},
      {"coasting, two diagrams",
       {kPortrait, 50, 16, 2, 0, 0},
       {{0, 200, 1605, 1787}, {1606, 200, 2399, 1787}},
       {}},
      {"long-time recording, two diagrams",
       {kPortrait, 50, 17, 2, 0, 0},
       {{0, 200, 2399, 993}, {0, 994, 2399, 1787}},
       {}},
      {"long-time recording, one diagram", {kPortrait, 50, 17, 1, 0, 0}, {{0, 200, 2399, 1787}}, {}},
      // A phase view built for one input holds two diagrams only: never a third rectangle.
      {"velocity, three diagrams held",
       {kPortrait, 50, 1, 3, 0, 0},
       {{0, 200, 2399, 1787}, {0, 0, -1, -1}, {0, 0, -1, -1}},
       {}},
  };
  for (const structKindCase& c : cases) {
    SCOPED_TRACE(c.name);
    structMeaPageLayout layout;
    ASSERT_EQ(MeaPageLayout(c.input, &layout), eMeaPageLaidOut);
    ASSERT_EQ(layout.diagrams.size(), c.diagrams.size());
    for (size_t k = 0; k < c.diagrams.size(); ++k) EXPECT_EQ(Edges(layout.diagrams[k]), c.diagrams[k]) << k;
    if (c.status.empty()) {
      EXPECT_TRUE(layout.status.IsEmpty());
    } else {
      EXPECT_EQ(Edges(layout.status), c.status);
    }
  }
}

// Balancing: the table band at the top of the diagram area; a diagram area left lower than the comment
// takes the comment's room down to 2h.
TEST(MeaPrintRulesTest, BalancingPrintsItsTableAboveTheDiagram) {
  structMeaPageLayout layout;
  ASSERT_EQ(MeaPageLayout({kPortrait, 50, 9, 1, 600, 0}, &layout), eMeaPageLaidOut);
  EXPECT_EQ(Edges(layout.table), (std::vector<int32_t>{0, 200, 2399, 799}));
  // 988 left for the diagram against a comment of 1587: the comment shrinks to 2h.
  EXPECT_EQ(layout.comment.Height(), 100);
  EXPECT_EQ(layout.comment.bottom, 3374);
  EXPECT_EQ(Edges(layout.diagrams[0]), (std::vector<int32_t>{0, 800, 2399, 3274}));
  // A table that leaves the diagram as high as the comment keeps the comment's half.
  ASSERT_EQ(MeaPageLayout({kPortrait, 50, 9, 1, 1, 0}, &layout), eMeaPageLaidOut);
  EXPECT_EQ(layout.comment.Height(), 1587);
}

// The status text goes onto as many lines as the page's width needs, each cut after a comma; a piece
// wider than the page has a line of its own. Ten pixels a character.
TEST(MeaPrintRulesTest, TheStatusTextIsBrokenAfterCommasToFitTheWidth) {
  const auto widthOf = [](const std::string& t) { return static_cast<int32_t>(t.size()) * 10; };
  struct structCase {
    const char* text;
    int32_t width;
    const char* lines;
  };
  const structCase cases[] = {
      {"Type:Coasting end,Start:3000", 1000, "Type:Coasting end,Start:3000"},
      {"Type:Coasting end,Start:3000", 200, "Type:Coasting end,\nStart:3000"},
      // Two pieces that fit together stay on one line; the line ends with its comma.
      {"A:1,B:2,Cccccc:3,D:4", 80, "A:1,B:2,\nCccccc:3,\nD:4"},
      {"Aaaaaaaaaaaaaaa:1,B:2", 50, "Aaaaaaaaaaaaaaa:1,\nB:2"},
      {"No comma in a long text", 50, "No comma in a long text"},
      {"Exact,fit", 90, "Exact,fit"},
      {"Exact,fit", 80, "Exact,\nfit"},
      {"", 100, ""},
  };
  for (const structCase& c : cases) {
    std::string lines = "left over";
    MeaPrintStatusWrap(c.text, c.width, widthOf, lines);
    EXPECT_EQ(lines, c.lines) << c.text << " in " << c.width;
  }
  std::string lines = "left over";
  MeaPrintStatusWrap(nullptr, 100, widthOf, lines);
  EXPECT_EQ(lines, "");
}

// The kind's parameter text follows its name after " / " only when there is one.
TEST(MeaPrintRulesTest, TheKindTextAndItsParameters) {
  const struct {
    const char* name;
    const char* params;
    const char* text;
  } cases[] = {
      {"Coasting start / end", "", "Coasting start / end"},
      {"Coasting start / end", nullptr, "Coasting start / end"},
      {"Coasting start / end", "  ", "Coasting start / end"},
      {"Velocity", "10 Hz - 1 kHz", "Velocity / 10 Hz - 1 kHz"},
      {nullptr, "RMS", " / RMS"},
  };
  CStr text;
  for (const auto& c : cases) {
    MeaPrintKindText(c.name, c.params, text);
    EXPECT_STREQ(text.text, c.text) << (c.params ? c.params : "null");
  }
}

TEST(MeaPrintRulesTest, TheHeadDateAndTheFooter) {
  CDate first, last, measured;
  first.DateSet(2024, 1, 2);
  last.DateSet(2024, 3, 4);
  measured.DateSet(2024, 5, 6);
  CStr text;
  MeaPrintDateText(1, first, last, measured, text);
  EXPECT_STREQ(text.text, "from 2024-01-02 to 2024-03-04");
  MeaPrintDateText(12, first, last, measured, text);
  EXPECT_STREQ(text.text, "from 2024-01-02 to 2024-03-04");
  for (int32_t type : {8, 9, 16, 17}) {
    MeaPrintDateText(type, first, last, measured, text);
    EXPECT_STREQ(text.text, "2024-05-06") << type;
  }
  MeaPrintFooterText(text);
  EXPECT_STREQ(
      text.text,
      "Tessra 2.8E 1.1.030 MSWIN32.027 Made for Sonvek vibration diagnostics Built on KWD Library 1.1.030");
}

}  // namespace
