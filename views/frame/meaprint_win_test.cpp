// The measurement print under Wine on the sample measurement database of the client program: the
// results toolbar's print button opens the dialog with the comments of the series, "Print" prints one
// page on the metafile printer (its texts read back, the clip rectangles the diagrams and the comment
// drew into compared with the page's layout), the page of each kind is saved as a picture, the cursor
// check box is offered only while the view shows its cursor, and a cancelled, a failing and a too small
// printer end as they should.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "domain/codes/codes.h"
#include "domain/series/measseries.h"
#include "screens/shell/mainwindow.h"
#include "screens/testutil/program_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/window_win.h"
#include "views/diagram/meadiagram.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/frame/mea.h"
#include "views/frame/meaprint.h"
#include "views/frame/meatablemenu.h"
#include "views/testutil/sampleclient_testutil.h"

namespace {

using programtest::ButtonClick;

// The bounds of every clip region a page selected, in drawing order.
int CALLBACK ClipStep(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  if (record->iType == EMR_EXTSELECTCLIPRGN) {
    const auto* clip = reinterpret_cast<const EMREXTSELECTCLIPRGN*>(record);
    if (clip->cbRgnData >= sizeof(RGNDATAHEADER)) {
      const auto* region = reinterpret_cast<const RGNDATA*>(clip->RgnData);
      const RECT& b = region->rdh.rcBound;
      reinterpret_cast<std::vector<CIntRect>*>(data)->push_back(
          CIntRect(b.left, b.top, b.right - 1, b.bottom - 1));
    }
  }
  return 1;
}

std::vector<CIntRect> PageClips(const kdgui::CPrintTargetMetafile& target, size_t page) {
  std::vector<CIntRect> clips;
  if (page < target.pages.size()) EnumEnhMetaFile(nullptr, target.pages[page], ClipStep, &clips, nullptr);
  return clips;
}

bool Has(const std::vector<CIntRect>& clips, const CIntRect& r) {
  return std::any_of(clips.begin(), clips.end(), [&](const CIntRect& c) {
    return c.left == r.left && c.top == r.top && c.right == r.right && c.bottom == r.bottom;
  });
}

bool HasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

using structPlace = kdgui::CPrintTargetMetafile::structPageText;

// The text records of the page whose text is that text, in drawing order.
std::vector<structPlace> PlacesOf(const kdgui::CPrintTargetMetafile& target, const std::string& text) {
  std::vector<structPlace> found;
  for (const structPlace& p : target.PageTextPlaces(0))
    if (p.text == text) found.push_back(p);
  return found;
}

// The text drawn inside the band keeps off its frame: its record starts, and its glyphs' bounds begin,
// a few pixels inside the band's top left corner.
void OffTheFrameCheck(const structPlace& p, const CIntRect& band) {
  EXPECT_GE(p.x, band.left + 4) << p.text;
  EXPECT_GE(p.y, band.top + 4) << p.text;
  if (p.right >= p.left) {
    EXPECT_GT(p.left, band.left + 1) << p.text;
  }
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += t + "|";
  return all;
}

class MeaPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.viewFlags = 0x2FF;
    ASSERT_TRUE(client.Start());
  }

  CUIMea* View() { return dynamic_cast<CUIMea*>(client.Pane()->view.get()); }
  CUIMeaPrint* Dialog() { return CUIMeaPrint::Get(client.app); }
  std::string Information() {
    CUIInformationDialog* info = client.app->informationDialog.get();
    return info && info->StateHas(eStateVisible)
               ? std::string(info->edit->text.text ? info->edit->text.text : "")
               : "";
  }
  void InformationClose() {
    if (!Information().empty()) ButtonClick(client.app->informationDialog.get(), 0);
    kdgui::MessagesPump();
  }
  // The type reached by the names (the last null: the point's first type), then n types further, shown
  // in the pane.
  bool Show(std::initializer_list<const char*> names, int32_t n) {
    CUIMeaData::structItem* type = client.Path(names);
    for (int32_t k = 0; type && k < n; ++k) type = client.Next(*type);
    return client.Select(type) && View() != nullptr;
  }
  // The print button of the results toolbar: the dialog opens.
  bool DialogOpen() {
    if (!View() || !View()->results || !View()->results->menu) return false;
    if (!sampleclient::ToolbarClick(View()->results->menu, eMeaCommandPrint)) return false;
    kdgui::MessagesPump();
    return Dialog() && Dialog()->StateHas(eStateVisible);
  }
  // "Print" on the metafile printer: the dialog's result.
  int32_t PrintPress(kdgui::CPrintTargetMetafile& target) {
    kdgui::CPrintTargetUse use(&target);
    ButtonClick(Dialog(), Dialog()->ButtonIndexGet(ePrint));
    kdgui::MessagesPump();
    return Dialog()->lastResult;
  }
  // Every diagram the layout gave and the comment band were drawn clipped to their rectangles.
  void LayoutDrawnCheck(const kdgui::CPrintTargetMetafile& target, int32_t diagrams) {
    const structMeaPageLayout& layout = Dialog()->lastLayout;
    ASSERT_EQ(static_cast<int32_t>(layout.diagrams.size()), diagrams);
    const std::vector<CIntRect> clips = PageClips(target, 0);
    for (int32_t i = 0; i < diagrams; ++i) {
      const CIntRect& d = layout.diagrams[static_cast<size_t>(i)];
      EXPECT_FALSE(d.IsEmpty()) << i;
      EXPECT_TRUE(Has(clips, d)) << "diagram " << i << " " << d.left << "," << d.top << "," << d.right << ","
                                 << d.bottom;
    }
    EXPECT_TRUE(Has(clips, layout.comment));
    // Nothing below the head band but the diagrams, the comment and the footer.
    EXPECT_GE(layout.diagramArea.top, layout.head.bottom);
    EXPECT_LT(layout.diagramArea.bottom, layout.comment.top);
  }

  kdtest::CWorkDirTemp dir;
  sampleclient::CSampleClient client;
};

// The velocity trend: the toolbar's button opens the dialog filled with the comments; "Print" prints
// one page with the head texts, the typed comment, the footer, and the trend in its place; the dialog
// closes.
TEST_F(MeaPrintTest, TheTrendPageFromTheToolbar) {
  ASSERT_TRUE(Show({"Plant C", "Pump 3:P-3", "Drive end", nullptr}, 0));
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(std::string(Dialog()->title.text), "Print measurements.");
  kdgui::ScreenshotWindow(Dialog(), "MeaPrint-dialog");
  CStr comment;
  Dialog()->CommentGet(comment);
  EXPECT_NE(std::string(comment.text).find("main feed pump\n"), std::string::npos) << comment.text;
  // The comment the user writes is what the page carries.
  SetWindowTextA(WindowHandleGet(Dialog()->EditGet()), "Bearing noise since Monday\r\nsecond line");

  kdgui::CPrintTargetMetafile target;
  ASSERT_EQ(PrintPress(target), eMeaPrinted);
  ASSERT_EQ(target.pages.size(), 1u);
  EXPECT_EQ(target.jobsEnded, 1);
  ASSERT_EQ(target.documents.size(), 1u);
  EXPECT_EQ(target.documents[0], "Tessra");
  EXPECT_FALSE(Dialog()->StateHas(eStateVisible));
  const std::vector<std::string> texts = target.PageTexts(0);
  for (const char* t : {"Information:", "For Sonvek KR480", "Print date:", "Location:", "Machine:", "Pump 3",
                        "Point:", "Drive end", "Measurement kind:", "Date:"})
    EXPECT_TRUE(HasText(texts, t)) << t << " in " << Joined(texts);
  // The series' dates from the first to the last measurement.
  EXPECT_NE(Joined(texts).find("|from "), std::string::npos) << Joined(texts);
  EXPECT_NE(Joined(texts).find("Bearing noise since Monday"), std::string::npos) << Joined(texts);
  EXPECT_NE(Joined(texts).find("Tessra "), std::string::npos) << Joined(texts);
  LayoutDrawnCheck(target, 1);
  // Portrait: the comment takes the lower half of what head and footer leave.
  const structMeaPageLayout& layout = Dialog()->lastLayout;
  // Its first letter is not cut by the frame: the text stands a blank's width inside the band.
  const std::vector<structPlace> first = PlacesOf(target, "Bearing noise since Monday");
  ASSERT_EQ(first.size(), 1u) << Joined(texts);
  OffTheFrameCheck(first[0], layout.comment);
  EXPECT_LE(std::abs(layout.comment.Height() - layout.diagramArea.Height()), 1);
  EXPECT_TRUE(target.PageScreenshot(0, "MeaPrint-trend"));
  EXPECT_EQ(Information(), "");
}

// A landscape page gives the comment a band of 3h; the spectrum and the balancing view print their own
// diagrams, the balancing view its table above them.
TEST_F(MeaPrintTest, TheSpectrumLandscapeAndTheBalancingPage) {
  ASSERT_TRUE(Show({"Plant D", "Gearbox 4:G-4", "Input shaft", nullptr}, 0));
  ASSERT_EQ(client.Series()->type.typeCode, kMeaTypeFFT);
  ASSERT_TRUE(DialogOpen());
  kdgui::CPrintTargetMetafile landscape;
  std::swap(landscape.pageWidth, landscape.pageHeight);
  ASSERT_EQ(PrintPress(landscape), eMeaPrinted);
  LayoutDrawnCheck(landscape, View()->DiagramCountGet());
  const structMeaPageLayout& wide = Dialog()->lastLayout;
  EXPECT_EQ(wide.comment.Height(), wide.head.Height() * 3 / 4);
  EXPECT_TRUE(landscape.PageScreenshot(0, "MeaPrint-spectrum-landscape"));

  ASSERT_TRUE(client.BalancingSelect(2));
  ASSERT_TRUE(DialogOpen());
  kdgui::CPrintTargetMetafile target;
  ASSERT_EQ(PrintPress(target), eMeaPrinted);
  LayoutDrawnCheck(target, View()->DiagramCountGet());
  const structMeaPageLayout& layout = Dialog()->lastLayout;
  ASSERT_FALSE(layout.table.IsEmpty());
  EXPECT_EQ(layout.table.top, layout.head.bottom + 1);
  EXPECT_EQ(layout.diagramArea.top, layout.table.bottom + 1);
  const std::vector<std::string> texts = target.PageTexts(0);
  EXPECT_NE(Joined(texts).find("|Rotor|"), std::string::npos) << Joined(texts);
  // The table's own texts are on the page, black on white: no pixel of its band is coloured.
  EXPECT_GT(texts.size(), 30u);
  const kdgui::structImage picture = target.PagePixels(0, 4);
  int32_t coloured = 0, dark = 0;
  for (int32_t y = (layout.table.top + 80) / 4; y < (layout.table.bottom - 80) / 4 && y < picture.height;
       ++y) {
    for (int32_t x = (layout.table.left + 80) / 4; x < (layout.table.right - 80) / 4 && x < picture.width;
         ++x) {
      const uint32_t p = picture.At(x, y);
      const int32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 8) ++coloured;
      if (r + g + b < 200) ++dark;
    }
  }
  EXPECT_EQ(coloured, 0);
  EXPECT_GT(dark, 0);
  EXPECT_TRUE(target.PageScreenshot(0, "MeaPrint-balancing"));
}

// The spectrum with its trend shown beside it (multiple selection): the page holds the spectrum alone over
// the whole diagram area, the checked spectra drawn in it; the trend gets no rectangle, no clip and no
// frame of its own, and the screen keeps both diagrams as they were.
TEST_F(MeaPrintTest, TheSpectrumPageLeavesTheTrendOut) {
  ASSERT_TRUE(Show({"Plant D", "Gearbox 4:G-4", "Input shaft", nullptr}, 0));
  ASSERT_EQ(client.Pane()->SelectionModeToggle(), 1);
  kdgui::MessagesPump();
  ASSERT_TRUE(View()->graph && View()->graph->toolbarCount > 0);
  ASSERT_TRUE(kdgui::ToolbarCommandClick(WindowHandleGet(View()->graph->toolbars[0]), eDiagramScalarGraph));
  kdgui::MessagesPump();
  ASSERT_EQ(View()->DiagramCountGet(), 2);
  CUIMeaDiagram* trend = dynamic_cast<CUIMeaDiagram*>(View()->DiagramGet(1));
  ASSERT_NE(trend, nullptr);
  ASSERT_TRUE(IsWindowVisible(WindowHandleGet(trend)));
  ASSERT_TRUE(DialogOpen());
  kdgui::CPrintTargetMetafile target;
  ASSERT_EQ(PrintPress(target), eMeaPrinted);
  const structMeaPageLayout& layout = Dialog()->lastLayout;
  ASSERT_EQ(layout.diagrams.size(), 2u);
  EXPECT_TRUE(Has({layout.diagramArea}, layout.diagrams[0]));
  EXPECT_TRUE(layout.diagrams[1].IsEmpty());
  // Within the diagram area the spectrum's clip only (no box for a second diagram).
  const std::vector<CIntRect> clips = PageClips(target, 0);
  EXPECT_TRUE(Has(clips, layout.diagrams[0]));
  const CIntRect& area = layout.diagramArea;
  for (const CIntRect& c : clips) {
    const bool outside =
        c.bottom < area.top || c.top > area.bottom || c.right < area.left || c.left > area.right;
    EXPECT_TRUE(outside || Has({layout.diagrams[0]}, c))
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
  const std::string texts = Joined(target.PageTexts(0));
  EXPECT_NE(texts.find("Frequency [Hz]"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("Measurement date"), std::string::npos) << texts;
  // The spectrum's plane has ink right across: its right quarter holds the axis and the lines too.
  const kdgui::structImage picture = target.PagePixels(0, 4);
  const CIntRect& a = layout.diagrams[0];
  int32_t inked = 0;
  for (int32_t y = (a.top + a.Height() / 2) / 4; y < a.bottom / 4 && y < picture.height; ++y)
    for (int32_t x = (a.right - a.Width() / 4) / 4; x < a.right / 4 && x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      if ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 600) ++inked;
    }
  EXPECT_GT(inked, 0);
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(trend)));
  EXPECT_TRUE(target.PageScreenshot(0, "MeaPrint-spectrum-trend"));
}

// The phase page (two and three diagrams), the coasting page (two and a 2 x 2 grid) and the recording
// page (one and two): each diagram drew clipped into the rectangle the layout gave it, in the
// arrangement of its kind, above the status strip when the view shows one.
TEST_F(MeaPrintTest, ThePhaseCoastingAndRecordingPages) {
  struct structCase {
    const char* point;
    int32_t type;  // under the point, from 0
    int32_t typeCode;
    int32_t diagrams;
    const char* shot;
  };
  const structCase cases[] = {
      {"Input shaft", 2, kMeaTypePhase, 2, "MeaPrint-phase-2"},
      {"Input shaft", 3, kMeaTypePhase, 3, "MeaPrint-phase-3"},
      {"Output shaft", 1, kMeaTypeCoasting, 2, "MeaPrint-coasting-2"},
      {"Output shaft", 2, kMeaTypeCoasting, 4, "MeaPrint-coasting-4"},
      {"Housing", 0, kMeaTypeLTR, 1, "MeaPrint-ltr-1"},
      {"Housing", 2, kMeaTypeLTR, 2, "MeaPrint-ltr-2"},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.shot);
    ASSERT_TRUE(Show({"Plant D", "Gearbox 4:G-4", c.point, nullptr}, c.type));
    ASSERT_EQ(client.Series()->type.typeCode, c.typeCode);
    ASSERT_EQ(View()->DiagramCountGet(), c.diagrams);
    ASSERT_TRUE(DialogOpen());
    kdgui::CPrintTargetMetafile target;
    ASSERT_EQ(PrintPress(target), eMeaPrinted);
    ASSERT_EQ(target.pages.size(), 1u);
    LayoutDrawnCheck(target, c.diagrams);
    // The title and the kind's box end with the kind (and its parameters), never with a separator.
    for (std::string t : target.PageTexts(0)) {
      while (!t.empty() && t.back() == ' ') t.pop_back();
      EXPECT_FALSE(!t.empty() && t.back() == '/') << t;
    }
    const structMeaPageLayout& layout = Dialog()->lastLayout;
    const std::vector<CIntRect>& d = layout.diagrams;
    if (c.typeCode == kMeaTypePhase) {
      // Strips down the area, the last one reaching its bottom; the comment a band of 3h.
      for (size_t i = 1; i < d.size(); ++i) EXPECT_EQ(d[i].top, d[i - 1].bottom + 1) << i;
      EXPECT_EQ(d.back().bottom, layout.diagramArea.bottom);
      EXPECT_EQ(layout.comment.Height(), layout.head.Height() * 3 / 4);
    } else {
      // Coasting and recordings: a status strip, where there is one, between the diagrams and the
      // comment.
      if (!layout.status.IsEmpty()) {
        EXPECT_EQ(layout.status.bottom, layout.diagramArea.bottom);
        for (const CIntRect& r : d) EXPECT_LT(r.bottom, layout.status.top);
        // The whole status text is printed, in lines inside its strip: none reaches the comment band.
        const CUIStatus* status = dynamic_cast<CUIStatus*>(View()->graph->extra);
        ASSERT_NE(status, nullptr);
        const std::string text = status->text.text ? status->text.text : "";
        ASSERT_GT(text.size(), 20u);
        std::string printed;
        int32_t lines = 0;
        for (const structPlace& p : target.PageTextPlaces(0)) {
          if (p.y < layout.diagramArea.top || p.text.size() < 8 || text.find(p.text) == std::string::npos)
            continue;
          printed += p.text;
          ++lines;
          EXPECT_GE(p.y, layout.status.top) << p.text;
          EXPECT_LE(p.y, layout.status.bottom) << p.text;
          if (p.right >= p.left) {
            EXPECT_LE(p.bottom, layout.status.bottom) << p.text;
            EXPECT_GE(p.left, layout.status.left) << p.text;
            EXPECT_LE(p.right, layout.status.right) << p.text;
          }
        }
        EXPECT_EQ(printed, text);
        EXPECT_GT(lines, 0);
      }
    }
    if (c.typeCode == kMeaTypeCoasting && c.diagrams == 4) {
      EXPECT_EQ(d[0].top, d[1].top);
      EXPECT_EQ(d[1].left, d[0].right + 1);
      EXPECT_EQ(d[2].top, d[0].bottom + 1);
      EXPECT_EQ(d[3].left, d[2].right + 1);
      EXPECT_EQ(d[3].top, d[1].bottom + 1);
    } else if (c.typeCode == kMeaTypeCoasting) {
      // The second in a strip along the right side.
      EXPECT_EQ(d[1].left, d[0].right + 1);
      EXPECT_EQ(d[1].top, d[0].top);
      EXPECT_EQ(d[1].Width(), d[1].Height() / 2);
      EXPECT_EQ(d[1].right, layout.diagramArea.right);
    } else if (c.typeCode == kMeaTypeLTR && c.diagrams == 2) {
      EXPECT_EQ(d[1].top, d[0].bottom + 1);
      EXPECT_EQ(d[0].left, d[1].left);
      EXPECT_EQ(d[0].right, d[1].right);
    }
    EXPECT_TRUE(target.PageScreenshot(0, c.shot));
    EXPECT_EQ(Information(), "");
  }
}

// The cursor check box is offered only while the view shows its cursor; printing without the cursor
// leaves the view's own cursor shown.
TEST_F(MeaPrintTest, TheCursorBoxFollowsTheView) {
  ASSERT_TRUE(Show({"Plant C", "Pump 3:P-3", "Drive end", nullptr}, 0));
  CMeasurements* s = client.Series();
  s->flags &= ~kSeriesCursorShown;
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(Dialog()->cursorOffered, 0);
  EXPECT_FALSE(IsWindowVisible(WindowHandleGet(Dialog()->CheckboxGet())));
  ButtonClick(Dialog(), Dialog()->ButtonIndexGet(eClose));
  kdgui::MessagesPump();

  s->flags |= kSeriesCursorShown;
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(Dialog()->cursorOffered, 1);
  CUIWinCheckbox* box = Dialog()->CheckboxGet();
  EXPECT_TRUE(IsWindowVisible(WindowHandleGet(box)));
  EXPECT_EQ(box->CheckGet(), 1);
  kdgui::ScreenshotWindow(Dialog(), "MeaPrint-dialog-cursor");
  // The cursor's read-out line ("X:... Y:...") is printed with the box ticked, and not without.
  auto readouts = [](const std::vector<std::string>& texts) {
    return std::count_if(texts.begin(), texts.end(),
                         [](const std::string& t) { return t.rfind("X:", 0) == 0; });
  };
  kdgui::CPrintTargetMetafile withCursor;
  ASSERT_EQ(PrintPress(withCursor), eMeaPrinted);
  EXPECT_GT(readouts(withCursor.PageTexts(0)), 0) << Joined(withCursor.PageTexts(0));

  ASSERT_TRUE(DialogOpen());
  box = Dialog()->CheckboxGet();
  ASSERT_EQ(box->CheckGet(), 1);
  SendMessageA(WindowHandleGet(box), BM_CLICK, 0, 0);
  kdgui::MessagesPump();
  ASSERT_EQ(box->CheckGet(), 0);
  kdgui::CPrintTargetMetafile target;
  ASSERT_EQ(PrintPress(target), eMeaPrinted);
  EXPECT_EQ(readouts(target.PageTexts(0)), 0) << Joined(target.PageTexts(0));
  // The view keeps its cursor.
  EXPECT_NE(s->flags & kSeriesCursorShown, 0u);
  EXPECT_TRUE(target.PageScreenshot(0, "MeaPrint-trend-no-cursor"));
}

// A cancelled print dialog prints and says nothing; a printer that cannot be opened, a job that fails
// at its end and a page too small for the layout are said, and the dialog closes each time.
TEST_F(MeaPrintTest, ACancelIsSilentAndFailuresAreSaid) {
  ASSERT_TRUE(Show({"Plant C", "Pump 3:P-3", "Drive end", nullptr}, 0));
  struct structCase {
    const char* name;
    int32_t failDeviceOpen, failPageEnd, pageHeight;
    int32_t result;
    int32_t jobsEnded;
    const char* said;  // part of the message; empty: none
  };
  const structCase cases[] = {
      {"cancel", -3, 0, 0, eMeaPrintCancelled, 0, ""},
      {"dialog failed", -6, 0, 0, eMeaPrintNoPrinter, 0, "could not be opened"},
      {"page end failed", 0, 1, 0, eMeaPrintJobFailed, 0, "the print job was cancelled"},
      // The job is closed without drawing: an empty page.
      {"page too small", 0, 0, 150, eMeaPrintNoRoom, 1, "too small"},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DialogOpen());
    kdgui::CPrintTargetMetafile target;
    target.failDeviceOpen = c.failDeviceOpen;
    target.failPageEnd = c.failPageEnd;
    if (c.pageHeight) target.pageHeight = c.pageHeight;
    EXPECT_EQ(PrintPress(target), c.result);
    EXPECT_EQ(target.jobsEnded, c.jobsEnded);
    EXPECT_FALSE(Dialog()->StateHas(eStateVisible));
    if (*c.said) {
      EXPECT_NE(Information().find(c.said), std::string::npos) << Information();
    } else {
      EXPECT_EQ(Information(), "");
      EXPECT_TRUE(target.documents.empty());
    }
    InformationClose();
  }
}

}  // namespace
