#include "views/frame/mea.h"

#include <gtest/gtest.h>

#include <memory>

#include "screens/base/meaview.h"
#include "views/balancing/balancing.h"
#include "views/common/rangelists.h"
#include "views/frame/meatablemenu.h"
#include "views/kinds/meafactory.h"

namespace {

struct Rect {
  int32_t l, t, r, b;
};

void ExpectRect(const CIntRect& got, const Rect& want) {
  EXPECT_EQ(got.left, want.l);
  EXPECT_EQ(got.top, want.t);
  EXPECT_EQ(got.right, want.r);
  EXPECT_EQ(got.bottom, want.b);
}

TEST(MeaViewLayout, CommentBandResultsAndGraph) {
  struct Case {
    const char* name;
    uint32_t flags;
    Rect comment, results, graph;
    int32_t graphPlaced;
  } cases[] = {
      // 700 high: the comment band 100 at the bottom, the results a third of the 600 left, the graph the
      // rest.
      {"with graph", 0, {0, 600, 399, 699}, {0, 0, 399, 199}, {0, 200, 399, 599}, 1},
      {"results only", kViewResultsOnly, {0, 600, 399, 699}, {0, 0, 399, 599}, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CIntRect remaining(0, 0, 399, 699);
    CIntRect box;
    ASSERT_EQ(MeaViewChildPlace(0, c.flags, remaining, &box), 1);
    ExpectRect(box, c.comment);
    ASSERT_EQ(MeaViewChildPlace(1, c.flags, remaining, &box), 1);
    ExpectRect(box, c.results);
    EXPECT_EQ(MeaViewChildPlace(2, c.flags, remaining, &box), c.graphPlaced);
    if (c.graphPlaced) ExpectRect(box, c.graph);
    EXPECT_EQ(MeaViewChildPlace(3, c.flags, remaining, &box), 0);
  }
  // A view whose results list takes a quarter (the phase trends): 150 of the 600 left.
  CIntRect remaining(0, 0, 399, 699);
  CIntRect box;
  ASSERT_EQ(MeaViewChildPlace(0, 0, remaining, &box, 4), 1);
  ASSERT_EQ(MeaViewChildPlace(1, 0, remaining, &box, 4), 1);
  ExpectRect(box, {0, 0, 399, 149});
  ASSERT_EQ(MeaViewChildPlace(2, 0, remaining, &box, 4), 1);
  ExpectRect(box, {0, 150, 399, 599});
}

// The results band is raised to the height its list needs, but the graph keeps at least half of what
// the comment band leaves; a list without graph takes it all whatever it needs.
TEST(MeaViewLayout, ResultsLeastHeight) {
  struct Case {
    uint32_t flags;
    int32_t least, resultsBottom, graphTop;
  } cases[] = {
      {0, 0, 199, 200},    // a third of the 600 left
      {0, 150, 199, 200},  // less than the third: the third
      {0, 250, 249, 250},  // raised to the height asked
      {0, 400, 299, 300},  // capped at the half
      {kViewResultsOnly, 400, 599, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "least " << c.least << " flags " << c.flags);
    CIntRect remaining(0, 0, 399, 699), box;
    ASSERT_EQ(MeaViewChildPlace(0, c.flags, remaining, &box, 3, c.least), 1);
    ExpectRect(box, {0, 600, 399, 699});
    ASSERT_EQ(MeaViewChildPlace(1, c.flags, remaining, &box, 3, c.least), 1);
    ExpectRect(box, {0, 0, 399, c.resultsBottom});
    EXPECT_EQ(MeaViewChildPlace(2, c.flags, remaining, &box, 3, c.least), c.graphTop < 0 ? 0 : 1);
    if (c.graphTop >= 0) ExpectRect(box, {0, c.graphTop, 399, 599});
  }
}

// The comment band is raised to the height its fields need over their buttons, never beyond a third of
// the view; the results list and the graph then share what is left by their own rules.
TEST(MeaViewLayout, CommentLeastHeight) {
  struct Case {
    int32_t viewHeight, commentLeast, resultsLeast;
    int32_t commentTop, resultsBottom;
  } cases[] = {
      {700, 0, 0, 600, 199},     // a seventh, the results a third of the 600 left
      {700, 90, 0, 600, 199},    // less than the seventh: the seventh
      {700, 160, 0, 540, 179},   // raised: the results a third of the 540 left
      {700, 300, 0, 467, 154},   // capped at a third of the view
      {440, 82, 154, 358, 153},  // the client's view beside the transfer pane: the list keeps its least
      {440, 82, 200, 358, 178},  // a list asking more than half of the rest gets the half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.viewHeight << " comment least " << c.commentLeast);
    CIntRect remaining(0, 0, 399, c.viewHeight - 1), box;
    ASSERT_EQ(MeaViewChildPlace(0, 0, remaining, &box, 3, c.resultsLeast, c.commentLeast), 1);
    ExpectRect(box, {0, c.commentTop, 399, c.viewHeight - 1});
    ASSERT_EQ(MeaViewChildPlace(1, 0, remaining, &box, 3, c.resultsLeast, c.commentLeast), 1);
    ExpectRect(box, {0, 0, 399, c.resultsBottom});
    ASSERT_EQ(MeaViewChildPlace(2, 0, remaining, &box, 3, c.resultsLeast, c.commentLeast), 1);
    ExpectRect(box, {0, c.resultsBottom + 1, 399, c.commentTop - 1});
  }
}

// A graph that needs more than the results leave it takes the room from the results list, down to the
// list's own least height; a graph that fits changes nothing.
TEST(MeaViewLayout, GraphLeastHeight) {
  struct Case {
    int32_t share, resultsLeast, graphLeast, resultsBottom;
  } cases[] = {
      {3, 100, 300, 199},  // the 400 left by a third of the 600 are enough
      {3, 100, 450, 149},  // the results give 50 up
      {3, 120, 550, 119},  // ... down to their least
      {4, 0, 500, 149},    // a list of unknown least keeps its quarter
      {3, 400, 500, 299},  // a least above the half stays capped at the half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "results least " << c.resultsLeast << " graph least " << c.graphLeast);
    CIntRect remaining(0, 0, 399, 699), box;
    ASSERT_EQ(MeaViewChildPlace(0, 0, remaining, &box, c.share, c.resultsLeast, 0, c.graphLeast), 1);
    ExpectRect(box, {0, 600, 399, 699});
    ASSERT_EQ(MeaViewChildPlace(1, 0, remaining, &box, c.share, c.resultsLeast, 0, c.graphLeast), 1);
    ExpectRect(box, {0, 0, 399, c.resultsBottom});
    ASSERT_EQ(MeaViewChildPlace(2, 0, remaining, &box, c.share, c.resultsLeast, 0, c.graphLeast), 1);
    ExpectRect(box, {0, c.resultsBottom + 1, 399, 599});
  }
  // The list alone keeps everything whatever the graph would need.
  CIntRect remaining(0, 0, 399, 699), box;
  ASSERT_EQ(MeaViewChildPlace(0, kViewResultsOnly, remaining, &box, 3, 0, 0, 500), 1);
  ASSERT_EQ(MeaViewChildPlace(1, kViewResultsOnly, remaining, &box, 3, 0, 0, 500), 1);
  ExpectRect(box, {0, 0, 399, 599});
}

TEST(MeaViewLayout, GraphRowsAndColumns) {
  const CIntRect area(0, 0, 399, 429);  // 430 high: a toolbar of 30, an extra band of 0 or 40
  {
    SCOPED_TRACE("four diagrams in two columns: two rows, half widths on the left");
    CIntRect bar, extra, boxes[4];
    MeaGraphLayout(area, 30, 0, 4, nullptr, 2, &bar, &extra, boxes);
    ExpectRect(bar, {0, 0, 399, 29});
    ExpectRect(boxes[0], {0, 30, 199, 229});
    ExpectRect(boxes[1], {200, 30, 399, 229});
    ExpectRect(boxes[2], {0, 230, 199, 429});
    ExpectRect(boxes[3], {200, 230, 399, 429});
  }
  {
    SCOPED_TRACE("three columns: the third of a row stays empty");
    CIntRect bar, extra, boxes[3];
    MeaGraphLayout(area, 30, 40, 3, nullptr, 3, &bar, &extra, boxes);
    ExpectRect(extra, {0, 390, 399, 429});
    ExpectRect(boxes[0], {0, 30, 132, 389});
    ExpectRect(boxes[1], {133, 30, 399, 389});
    EXPECT_TRUE(boxes[2].right < boxes[2].left);
  }
  {
    SCOPED_TRACE("a hidden diagram keeps an empty rectangle; fewer diagrams than columns: full width");
    const int32_t visible[2] = {1, 0};
    CIntRect bar, extra, boxes[2];
    MeaGraphLayout(area, 0, 0, 2, visible, 3, &bar, &extra, boxes);
    ExpectRect(boxes[0], {0, 0, 399, 429});
    EXPECT_TRUE(boxes[1].right < boxes[1].left);
  }
}

TEST(MeaViewLayout, CommentSectionsInThirdsFromTheRight) {
  CIntRect remaining(0, 0, 99, 49);
  CIntRect type, point, machine;
  MeaCommentChildPlace(100, remaining, &type);
  MeaCommentChildPlace(100, remaining, &point);
  MeaCommentChildPlace(100, remaining, &machine);
  ExpectRect(type, {67, 0, 99, 49});
  ExpectRect(point, {34, 0, 66, 49});
  ExpectRect(machine, {1, 0, 33, 49});  // the leftmost pixel column stays empty
}

TEST(MeaViewFactory, EveryKindCodeHasTheFrameOthersNone) {
  for (int32_t code = -1; code <= 20; ++code) {
    SCOPED_TRACE(code);
    std::unique_ptr<CUIMeaView> view(MeaViewCreate(code, {}, nullptr));
    EXPECT_EQ(view != nullptr, code >= 0 && code <= 17);
    if (view) {
      EXPECT_EQ(view->MeaDataExchange(eExchangeToView), 0);
      EXPECT_EQ(view->DiagramCountGet(), 0);  // the diagrams come with the kind views
    }
  }
  std::unique_ptr<CUIMeaView> acceleration(MeaViewCreate(0, {}, nullptr));
  EXPECT_STREQ(acceleration->title.text, "Measurements : \"Acceleration\"");
  // A balancing type gets the balancing view; without a series in a pane it has no table or diagram.
  std::unique_ptr<CUIMeaView> balancing(MeaViewCreate(9, {}, nullptr));
  auto* view = dynamic_cast<CUIMeaBalancing*>(balancing.get());
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->title.text, "Measurements : \"Balancing\"");
  EXPECT_EQ(view->table, nullptr);
  EXPECT_EQ(view->diagram, nullptr);
  // The time-signal, coasting and recording views carry their kind's caption (no diagram without a
  // series, above).
  const struct {
    int32_t code;
    const char* title;
  } signals[] = {{14, "Measurements : \"Timing\""},
                 {16, "Measurements : \"Coasting start / end\""},
                 {17, "Measurements : \"LTR\""}};
  for (const auto& c : signals) {
    std::unique_ptr<CUIMeaView> signal(MeaViewCreate(c.code, {}, nullptr));
    ASSERT_NE(signal, nullptr);
    EXPECT_STREQ(signal->title.text, c.title);
  }
}

// The send button: a balancing type only, and only while device type 4 or 6 is enabled.
TEST(MeaTableMenu, TheSendIsOfferedForBalancingWithAModel613FamilyCollector) {
  struct Case {
    int32_t typeCode;
    uint32_t mask;
    int32_t offered;
  } cases[] = {
      {9, 0x50, 1}, {9, 0x10, 1}, {9, 0x40, 1},  {9, 0x1FF & ~0x50u, 0},
      {9, 0, 0},    {8, 0x50, 0}, {15, 0x50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typeCode << " " << c.mask);
    EXPECT_EQ(MeaSendOffered(c.typeCode, c.mask), c.offered);
  }
}

TEST(MeaRangeLists, CountsOrderAndRecords) {
  struct Case {
    const char* name;
    ScaleRangeList list;
    int32_t count;
    double firstMax, lastMax, lastMin;
  } cases[] = {
      {"1000", g_ScaleRanges1000, 16, 1000, 0.01, 0},
      {"1000 fine", g_ScaleRanges1000Fine, 19, 1000, 0.001, 0},
      {"symmetric 500", g_ScaleRangesSymmetric500, 16, 500, 0.005, -0.005},
      {"10000", g_ScaleRanges10000, 16, 10000, 0.1, 0},
      {"10000 fine", g_ScaleRanges10000Fine, 19, 10000, 0.01, 0},
      {"50000", g_ScaleRanges50000, 8, 50000, 200, 0},
      {"500", g_ScaleRanges500, 7, 500, 5, 0},
      {"100 linear", g_ScaleRanges100Linear, 6, 100, 10, 0},
      {"100", g_ScaleRanges100, 5, 100, 5, 0},
      {"angle", g_ScaleRangesAngle, 1, 360, 360, 0},
      {"frequency", g_ScaleRangesFrequency, 9, 25600, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ScaleRangeCount(c.list), c.count);
    EXPECT_EQ(c.list[0]->maximum, c.firstMax);
    EXPECT_EQ(c.list[c.count - 1]->maximum, c.lastMax);
    EXPECT_EQ(c.list[c.count - 1]->minimum, c.lastMin);
    for (int32_t i = 1; i < c.count; ++i) EXPECT_LT(c.list[i]->maximum, c.list[i - 1]->maximum);
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(c.list[i]->flagUsed, 1u);
  }
  EXPECT_EQ(g_ScaleRangesSymmetric500[1]->minimum, -200);
  EXPECT_EQ(g_ScaleRangesSymmetric500[1]->step, 50);
  EXPECT_EQ(g_ScaleRangesSymmetric500[2]->minimum, -100);
  EXPECT_EQ(g_ScaleRangesSymmetric500[2]->step, 20);
  EXPECT_EQ(g_ScaleRangesAngle[0]->step, 45);
  EXPECT_EQ(g_ScaleRangesAngle[0]->flag, 1u);
  ASSERT_NE(g_ScaleRangesFrequency[0]->shared, nullptr);
  EXPECT_EQ(*g_ScaleRangesFrequency[0]->shared, 5000.0);
  EXPECT_EQ(g_ScaleRanges1000[0]->shared, nullptr);
}

TEST(MeaRangeLists, DateAndTimeTextsAndFormatNames) {
  CDate date;
  date.year = 2024;
  date.month = 5;
  date.day = 1;
  g_MeaDateText.date.DateCopy(date);
  EXPECT_STREQ(g_MeaDateText.TextGet(), "2024-05-01");
  g_MeaTimeText.time.hour = 7;
  g_MeaTimeText.time.minute = 8;
  g_MeaTimeText.time.second = 9;
  EXPECT_STREQ(g_MeaTimeText.TextGet(), "07:08:09");
  EXPECT_STREQ(MeaDateFormatName(0), "yyyy-mm-dd");
  EXPECT_STREQ(MeaDateFormatName(2), "mm-dd-yyyy");
  EXPECT_STREQ(MeaDateFormatName(3), "");
  EXPECT_STREQ(MeaTimeFormatName(0), "hh:mm:ss");
  EXPECT_STREQ(MeaTimeFormatName(1), "");
  EXPECT_STREQ(MeaTimeFormatName(4), "");
}

}  // namespace
