// The measurement view frame: every measurement type selected in the measurement tree is shown by a
// view of its kind, and every kind view derives from CUIMea, which owns the three areas each view has:
//
//   CUIMeaComment       the comments of the machine, the point and the measurement type, each with the
//                       button that opens its editor (a band at the bottom, one seventh of the height,
//                       raised to the height that shows the fields over their buttons)
//   CUIMeaResults       the results table (meatable.h) under its toolbar (meatablemenu.h)
//   CUIMeaResultsGraph  the diagram toolbar over the diagrams of the kind; the kind views fill it (until
//                       then, and for kinds without diagrams, it stays empty)
//
// The data shown is always the series of the view's context (the measurements pane's, given at the
// view's creation); a view keeps no copy of it. The layouts are pure functions below, for the tests.
//
// Ownership: the view owns its three areas as child windows (the graph through its own pointer, also
// while it lies full screen in a window of its own, which the graph owns); the comment pane owns its
// editors; the graph owns its arrays.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/geometry.h"
#include "screens/base/meaview.h"
#include "views/frame/meatable.h"

class CMeasurements;
class CUIMeaTableMenu;
class CUIMeaResultsGraph;
class CUITextViewDialog;
class CUILocationCommentEdit;
class CUIPointCommentEdit;

// --- Layouts ---

// The measurements the results list shows at least below its fixed rows, where the height allows.
constexpr int32_t kMeaResultsLeastRows = 3;
// The text lines each comment field shows at least above its button, where the height allows.
constexpr int32_t kMeaCommentLeastLines = 2;

// The rectangle of view child index (0 comment pane, 1 results list, 2 graph) from the remaining
// rectangle, which shrinks as the children are placed: the comment band a seventh at the bottom, raised
// to commentLeast (the height that shows the comment fields over their buttons) but never beyond a third
// of the height; the results 1 / resultsShare of the rest at the top (below 1: a third), raised to
// resultsLeast (the height that shows the list's toolbar, fixed rows and a few measurements) but never
// beyond half of the rest, which stays the graph's. A graph that would get less than graphLeast (the
// height that draws its diagrams whole) takes it from the results, which keep their own least height
// (a list of unknown least height, 0, keeps its share).
// 1 placed; 0 not placed.
int32_t MeaViewChildPlace(int32_t index, uint32_t flags, CIntRect& remaining, CIntRect* out,
                          int32_t resultsShare = 3, int32_t resultsLeast = 0, int32_t commentLeast = 0,
                          int32_t graphLeast = 0);
// The rectangles of the graph: the toolbar at the top (toolbarHeight), the extra window at the bottom
// (extraHeight), then the diagrams in rows of columns (visible: null = all; hidden and third and later
// columns get an empty rectangle). out holds count diagram rectangles.
void MeaGraphLayout(const CIntRect& area, int32_t toolbarHeight, int32_t extraHeight, int32_t count,
                    const int32_t* visible, int32_t columns, CIntRect* toolbar, CIntRect* extra,
                    CIntRect* out);
// Comment section band: one third of the pane's width at the right end of the remaining rectangle.
void MeaCommentChildPlace(int32_t paneWidth, CIntRect& remaining, CIntRect* out);

// A default part of the graph, which the diagram layer makes (built with the series display flags):
// the diagram toolbar, the scalar diagram. Null: the graph has none.
using MeaGraphPartCreate = CUIWin* (*)(uint32_t flags, CWin* parentWin);
// The diagram layer's update of a two-channel view's toolbar: the cursor and Y coupling buttons (20
// and 12) enabled, each shown pressed while the graph's first diagram and its partner are both coupled.
class CUIMeaResultsGraph;
using MeaGraphCouplingUpdate = void (*)(CUIMeaResultsGraph* graph);

class CUIMeaResults : public CUIWin {
 public:
  CUIMeaResults(CUIMea* view, CUIMeaTable::CColumnWidth* widths);
  int32_t WindowShow() override;
  // The toolbar takes its content height at the top, the table the rest.
  int32_t ChildPlace(structPlace* place) override;
  // The height that shows the toolbar, the table's fixed rows and rows measurement rows (kMeaResultsLeastRows
  // unless asked; as many even when the series has fewer, so the list keeps its height while it fills);
  // 0 before the table exists or without a monitor.
  int32_t LeastHeightGet(int32_t rows = kMeaResultsLeastRows);
  // "Measurement list from %s" with the selection mode as the list's title.
  void CaptionUpdate();

  CUIMea* owner;
  CUIMeaTableMenu* menu = nullptr;  // child
  CUIMeaTable* table = nullptr;     // child
};

class CUIMeaResultsGraph : public CUIWin {
 public:
  struct structContent {
    CUIWin** toolbars = nullptr;
    int32_t toolbarCount = 0;
    CUIWin** diagrams = nullptr;
    int32_t diagramCount = 0;
    int32_t columns = 1;
    CUIWin* extra = nullptr;
    // The parts made where the content gives no toolbar or no first diagram (the kinds pass the diagram
    // layer's, MeaGraphDefaultsSet of views/diagram/meadiagrammenu.h).
    MeaGraphPartCreate toolbarMake = nullptr;
    MeaGraphPartCreate diagramMake = nullptr;
    // The toolbar's coupling buttons brought in step with the diagrams (null: they stay as they are).
    MeaGraphCouplingUpdate couplingUpdate = nullptr;
  };
  // Takes over the content (its arrays are copied; the windows become children), completes the
  // defaults and, under a view with a series, takes the title "Measurement list from %s" with the
  // type's start date.
  CUIMeaResultsGraph(const structContent* content, uint32_t toolbarFlags, CWin* parentWin);
  ~CUIMeaResultsGraph() override;
  int32_t ChildPlace(structPlace* place) override;
  CUIWin* DiagramGet(int32_t n) const;
  // A bitmap of the rectangle that holds all diagrams and the extra window (not the toolbar) on the
  // clipboard: 1; 0 empty area; below 0 the step that failed (enumWindowClipboard of
  // foundation/os/clipboard.h; eWindowClipNoContext: no canvas).
  [[nodiscard]] int32_t PictureToClipboard();
  // Full screen (the diagram toolbar's command 1). On: the graph moves into a window of its own over
  // the whole monitor of the program's main window, and the main window gets the notice of action 4
  // with the graph. Off (the second call): the graph goes back under its view, which lays it out as
  // before, and the notice names the main window. 1 done; 0 nothing (no native window, no monitor, or
  // the full-screen window could not be made).
  int32_t FullScreenToggle();
  // The graph back under its view when it is full screen (the view's destructor, the graph's own).
  void FullScreenLeave();

  std::unique_ptr<CUIWin*[]> toolbars;
  int32_t toolbarCount = 0;
  std::unique_ptr<CUIWin*[]> diagrams;
  std::unique_ptr<int32_t[]> visible;
  int32_t diagramCount = 0;
  int32_t columns = 1;
  CUIWin* extra = nullptr;
  MeaGraphCouplingUpdate couplingUpdate = nullptr;  // from the content
  std::unique_ptr<CUIWin> fullScreen;  // the window over the monitor while full screen; else null
  CWin* fullScreenParent = nullptr;    // the view the graph goes back to (not owned)
};

class CUIMeaComment : public CUIWin {
 public:
  explicit CUIMeaComment(CUIMea* view);
  ~CUIMeaComment() override;
  // The sections' titles, texts and editors from the series; -1 without series.
  int32_t WindowCreate() override;
  int32_t ChildPlace(structPlace* place) override;
  // The height that shows lines text lines of each field (kMeaCommentLeastLines unless asked) over the
  // sections' buttons, with the pane's frame; 0 before the sections exist or when the field's font
  // cannot be measured.
  int32_t LeastHeightGet(int32_t lines = kMeaCommentLeastLines);

  CUIMea* owner;
  CUITextViewDialog* sections[3] = {};  // type, point, machine; children
  std::unique_ptr<CUIPointCommentEdit> typeEditor;  // the sections' editors, under the application
  std::unique_ptr<CUILocationCommentEdit> pointEditor;
  std::unique_ptr<CUILocationCommentEdit> machineEditor;
};

class CUIMea : public CUIMeaView, private CUIMeaTable::CColumnWidth {
 public:
  CUIMea(const structMeaViewContext& context, CWin* parentWin);
  ~CUIMea() override;

  // The series of the context (null without one).
  CMeasurements* SeriesGet() const { return context.series; }
  // "Measurements : \"kind title\"" (the kind title left out when blank).
  void CaptionSet(const char* kindTitle);
  // 1 while the first diagram shows its series staggered (Up and Down then swap).
  virtual int32_t DiagramsStaggered() { return 0; }
  // The alert levels of the series' type changed in memory (the level editor): the frame redraws the
  // results table and every diagram; a view whose diagrams keep the levels takes them again here.
  virtual void LevelsChanged();
  // The height the graph needs to draw its diagrams whole (MeaViewChildPlace); the base: 0, none.
  virtual int32_t GraphLeastHeightGet() { return 0; }
  // The graph of the kind from its content with the series' display flags, made by the kind that knows
  // its diagrams, once in its constructor (the frame makes none); a graph there already goes first (the
  // phase view's diagram list for another input mode). 1; 0 out of memory (no graph).
  int32_t GraphMake(const CUIMeaResultsGraph::structContent& content);

  int32_t WindowDraw(CCanvas* canvas) override;
  int32_t ChildPlace(structPlace* place) override;

  int32_t MeaDataExchange(int32_t direction) override;
  int32_t DiagramsDataLoad(int32_t mode) override;
  // On the view shown in its window, with two channels, a graph with diagrams and a toolbar: the
  // diagram layer's coupling update (the graph's couplingUpdate).
  void DiagramMenuStateUpdate() override;
  int32_t ResultsSelectionChanged(int32_t code) override;
  void SelectionModeApplied(int32_t multiple) override;
  CUIWinTable* ResultsTableGet() override;
  int32_t DiagramCountGet() override;
  CUIWin* DiagramGet(int32_t n) override;

  int32_t channelCount = 0;
  int32_t resultsShare = 3;  // the results list's share of the height (MeaViewChildPlace)
  // Series flags the layout passes over: the spectrum views set kViewResultsOnly, so that a type of one
  // measurement still shows its diagrams.
  uint32_t layoutFlagsIgnored = 0;
  CUIMeaComment* comment = nullptr;     // child
  CUIMeaResults* results = nullptr;     // child
  std::unique_ptr<CUIMeaResultsGraph> graph;  // a child; deleted by the view after its window

 private:
  int32_t ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) override;
};
