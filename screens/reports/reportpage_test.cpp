#include "screens/reports/reportpage.h"

#include <gtest/gtest.h>

namespace {

// A page of 1000 x 2000 pixels at the origin with h = 40.
const CIntRect kPage(0, 0, 999, 1999);

TEST(ReportPageTest, TheBandsOfTheFirstAndOfAFurtherPage) {
  structReportBands first, next;
  ASSERT_EQ(ReportBandsGet(kPage, 40, 1, &first), 1);
  EXPECT_EQ(first.head.top, 0);
  EXPECT_EQ(first.head.Height(), 80);
  EXPECT_EQ(first.comment.top, 80);
  EXPECT_EQ(first.comment.Height(), 40);
  EXPECT_EQ(first.footer.Height(), 20);
  EXPECT_EQ(first.footer.bottom, 1999);
  EXPECT_EQ(first.body.top, 120);
  EXPECT_EQ(first.body.bottom, 1979);
  EXPECT_EQ(first.body.Width(), 1000);
  ASSERT_EQ(ReportBandsGet(kPage, 40, 0, &next), 1);
  EXPECT_TRUE(next.head.IsEmpty());
  EXPECT_TRUE(next.comment.IsEmpty());
  EXPECT_EQ(next.body.top, 0);
  EXPECT_EQ(next.body.bottom, 1979);
  // A title as high as the page leaves no body.
  EXPECT_EQ(ReportBandsGet(kPage, 800, 1, &first), 0);
  EXPECT_EQ(ReportBandsGet(kPage, 0, 1, &first), 0);
}

// A framed band's text keeps the margin off every side; a margin that leaves nothing gives an empty
// rectangle (nothing is drawn), a negative one none.
TEST(ReportPageTest, TheTextOfAFramedBandKeepsItsMargin) {
  struct structCase {
    CIntRect band;
    int32_t margin;
    std::vector<int32_t> inner;  // left, top, right, bottom; empty: an empty rectangle
  };
  const structCase cases[] = {
      {CIntRect(100, 200, 999, 239), 9, {109, 209, 990, 230}},
      {CIntRect(100, 200, 999, 239), 0, {100, 200, 999, 239}},
      {CIntRect(100, 200, 999, 239), -5, {100, 200, 999, 239}},
      {CIntRect(100, 200, 999, 239), 20, {}},
      {CIntRect(100, 200, 999, 239), 19, {119, 219, 980, 220}},
  };
  for (const structCase& c : cases) {
    const CIntRect inner = RectMarginTake(c.band, c.margin);
    if (c.inner.empty()) {
      EXPECT_TRUE(inner.IsEmpty()) << c.margin;
    } else {
      EXPECT_EQ((std::vector<int32_t>{inner.left, inner.top, inner.right, inner.bottom}), c.inner)
          << c.margin;
    }
  }
}

struct structPlanCase {
  const char* name;
  int32_t firstBodyHeight, nextBodyHeight;  // line 40, header 30, rows 20
  std::vector<int32_t> rows;
  int32_t pages;
  // page, machine, first row, rows, line: every piece in order
  std::vector<std::vector<int32_t>> pieces;
};

TEST(ReportPageTest, MachinesFlowOverThePages) {
  const structPlanCase cases[] = {
      {"one short page", 500, 500, {3}, 1, {{1, 0, 0, 3, 1}}},
      // 500 - 40 - 30 = 430 takes 21 rows; the next page 470 takes 23, then 6 are left.
      {"a long machine goes on without its line",
       500,
       500,
       {50},
       3,
       {{1, 0, 0, 21, 1}, {2, 0, 21, 23, 0}, {3, 0, 44, 6, 0}}},
      // After 20 rows 30 pixels are left: less than header + row + line (90), so the next machine
      // starts on a new page.
      {"a machine without room starts on a new page",
       500,
       500,
       {20, 2},
       2,
       {{1, 0, 0, 20, 1}, {2, 1, 0, 2, 1}}},
      // After 17 rows exactly 90 are left: the next machine takes its line, the header and one row.
      {"exactly room enough stays on the page",
       500,
       500,
       {17, 3},
       2,
       {{1, 0, 0, 17, 1}, {1, 1, 0, 1, 1}, {2, 1, 1, 2, 0}}},
      {"a machine without rows shows its header", 500, 500, {0, 1}, 1, {{1, 0, 0, 0, 1}, {1, 1, 0, 1, 1}}},
  };
  for (const structPlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    CReportPageFlow flow(40, 30, 20, CIntRect(0, 100, 999, 100 + c.firstBodyHeight - 1),
                         CIntRect(0, 0, 999, c.nextBodyHeight - 1));
    std::vector<structReportPiece> pieces;
    EXPECT_EQ(ReportPagePlan(flow, c.rows, &pieces), c.pages);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
      const std::vector<int32_t> got = {pieces[k].page, pieces[k].machine, pieces[k].firstRow, pieces[k].rows,
                                        pieces[k].line};
      EXPECT_EQ(got, c.pieces[k]) << "piece " << k;
    }
  }
}

TEST(ReportPageTest, PiecesStandWhereTheFlowLeftOff) {
  CReportPageFlow flow(40, 30, 20, CIntRect(0, 100, 999, 599), CIntRect(0, 10, 999, 509));
  std::vector<structReportPiece> pieces;
  ASSERT_EQ(ReportPagePlan(flow, {2, 30}, &pieces), 2);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].top, 100);
  EXPECT_EQ(pieces[1].top, 100 + 40 + 30 + 2 * 20);
  // The continuation starts at the further page's body top with its header row.
  EXPECT_EQ(pieces[2].top, 10);
  EXPECT_EQ(pieces[1].rows + pieces[2].rows, 30);
}

// A body lower than line, header and one row never takes a row: the layout stops instead of breaking
// pages for ever, on the first page and on a continuation page alike.
TEST(ReportPageTest, ABodyWithoutRoomForOneRowStops) {
  std::vector<structReportPiece> pieces;
  CReportPageFlow tiny(40, 30, 20, CIntRect(0, 0, 999, 80), CIntRect(0, 0, 999, 80));
  EXPECT_EQ(ReportPagePlan(tiny, {1}, &pieces), kReportPageNoRoom);
  EXPECT_TRUE(pieces.empty());
  // The first page takes rows; the continuation page is too low for its header and a row.
  CReportPageFlow low(40, 30, 20, CIntRect(0, 0, 999, 499), CIntRect(0, 0, 999, 40));
  pieces.clear();
  EXPECT_EQ(ReportPagePlan(low, {40}, &pieces), kReportPageNoRoom);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].rows, 21);
  EXPECT_EQ(ReportPagePlan(low, {}, &pieces), 0);
}

}  // namespace
