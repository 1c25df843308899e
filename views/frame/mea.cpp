/*
 * Provides the common frame of a measurement view: a results list on top, a graph in the middle
 * and a comment pane at the bottom. The free layout functions cut bands off a shrinking rectangle,
 * and the ChildPlace methods rerun them for each child asked about, so the order of the cuts
 * decides where everything lands. Least heights measured by the panes feed that layout. The graph
 * can also move into a full screen host window and back, and selection changes pass through the
 * frame to the diagrams. Series texts reach the comment fields when that pane is created or data
 * is exchanged.
 */
#include "views/frame/mea.h"

#include <new>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/series/measseries.h"
#include "foundation/os/monitor.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/editors/commentedit.h"
#include "screens/measurements/measurements.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/stddialogs.h"
#include "views/frame/meatablemenu.h"

namespace {

constexpr int32_t kTitleSize = 256;
constexpr uint32_t kCommentSectionCleared = 0x10500;
constexpr uint32_t kCommentSectionSet = 0x28000000;
constexpr uint32_t kAutoSizeCleared = 0x0018000F;
constexpr uint32_t kDiagramRedraw = 0x40000000;

// Rectangle edges are inclusive, hence the + 1: top 0 and bottom 99 give 100. An inverted
// rectangle counts as 0, not as negative.
int32_t HeightOf(const CIntRect& r) {
  const int32_t h = r.bottom - r.top + 1;
  return h > 0 ? h : 0;
}

int32_t WidthOf(const CIntRect& r) {
  const int32_t w = r.right - r.left + 1;
  return w > 0 ? w : 0;
}

// Right and bottom lie one below left and top, so both WidthOf and HeightOf give 0.
const CIntRect kEmpty(0, 0, -1, -1);

CUIBenchApp* AppOf(const CUIMea* view) {
  return view ? view->context.application : nullptr;
}

}  // namespace

// --- Layouts ---

int32_t MeaViewChildPlace(int32_t index, uint32_t flags, CIntRect& remaining, CIntRect* out,
                          int32_t resultsShare, int32_t resultsLeast, int32_t commentLeast,
                          int32_t graphLeast) {
  if (!out) return 0;
  const int32_t height = HeightOf(remaining);
  // Call with index 0, 1, 2 in that order on the same rectangle: each of the first two bands is
  // cut from what the one before left over, and the graph takes the rest.
  switch (index) {
    case 0: {
      int32_t band = height / 7;
      // The least height is itself capped at a third of the view. With height 700 and commentLeast
      // 150 the seventh is 100, so the band becomes 150; at height 300 the cap of 100 applies.
      const int32_t least = commentLeast < height / 3 ? commentLeast : height / 3;
      if (band < least) band = least;
      *out = CIntRect(remaining.left, remaining.bottom - band + 1, remaining.right, remaining.bottom);
      remaining.bottom -= band;
      return 1;
    }
    case 1:
      // The list takes everything above the comment. Remaining is not reduced here; index 2
      // reports 0 under the same flag instead, so the graph gets no place.
      if (flags & kViewResultsOnly) {
        *out = remaining;
        return 1;
      } else {
        // A share of 0 or less falls back to a third. With 550 left, share 3 and resultsLeast 100,
        // the band starts at 183. If graphLeast is 400, the 367 left over is too little, so the
        // band shrinks to 150. With resultsLeast 200 it would stay at 200, since the list's least
        // height wins over the graph's.
        int32_t band = height / (resultsShare > 0 ? resultsShare : 3);
        const int32_t least = resultsLeast < height / 2 ? resultsLeast : height / 2;
        if (band < least) band = least;
        // A list whose least height is not known keeps its share.
        if (graphLeast > 0 && least > 0 && height - band < graphLeast)
          band = height - graphLeast > least ? height - graphLeast : least;
        *out = CIntRect(remaining.left, remaining.top, remaining.right, remaining.top + band - 1);
        remaining.top += band;
        return 1;
      }
    case 2:
      if (flags & kViewResultsOnly) return 0;
      *out = remaining;
      return 1;
    default:
      return 0;
  }
}

void MeaGraphLayout(const CIntRect& area, int32_t toolbarHeight, int32_t extraHeight, int32_t count,
                    const int32_t* visibleFlags, int32_t columns, CIntRect* toolbar, CIntRect* extra,
                    CIntRect* out) {
  // The toolbar is cut from the top and the extra window from the bottom before the diagrams share
  // what lies between.
  CIntRect rest = area;
  if (toolbar) *toolbar = CIntRect(rest.left, rest.top, rest.right, rest.top + toolbarHeight - 1);
  rest.top += toolbarHeight;
  if (extra)
    *extra = extraHeight > 0 ? CIntRect(rest.left, rest.bottom - extraHeight + 1, rest.right, rest.bottom)
                             : kEmpty;
  rest.bottom -= extraHeight;
  if (columns < 1) columns = 1;
  int32_t shown = 0;
  for (int32_t i = 0; i < count; ++i)
    if (!visibleFlags || visibleFlags[i]) ++shown;
  // Rows follow from the visible diagrams: four shown in two columns make two rows, so a rest 400
  // high gives 200 to each.
  int32_t rows = count < columns ? 1 : shown / columns;
  if (rows < 1) rows = 1;
  const int32_t rowHeight = HeightOf(rest) / rows;
  // Fewer diagrams than columns means one may use the full width: a single diagram in a two-column
  // graph is not halved.
  const int32_t columnWidth = count < columns ? WidthOf(rest) : WidthOf(rest) / columns;
  CIntRect row = kEmpty;
  for (int32_t i = 0; i < count; ++i) {
    // Without an output array only the toolbar and extra boxes are computed.
    if (!out) break;
    out[i] = kEmpty;
    if (visibleFlags && !visibleFlags[i]) continue;
    // The column comes from the diagram's index in the full list, not from its rank among the
    // visible ones, so hiding one does not shift the others to another column.
    const int32_t column = i % columns;
    if (column == 0) {
      row = CIntRect(rest.left, rest.top, rest.right, rest.top + rowHeight - 1);
      rest.top += rowHeight;
      out[i] = CIntRect(row.left, row.top, row.left + columnWidth - 1, row.bottom);
      // What stays in row goes whole to column 1, which therefore absorbs the rounding: a width of
      // 401 splits into 200 and 201.
      row.left += columnWidth;
    } else if (column == 1) {
      out[i] = row;
    }
  }
}

void MeaCommentChildPlace(int32_t paneWidth, CIntRect& remaining, CIntRect* out) {
  // Sections are taken from the right, so the first call gets the rightmost third. The band is
  // based on the full pane width, not on the shrinking rest: in a pane 900 wide each of three
  // calls cuts 300.
  const int32_t band = paneWidth / 3;
  if (out) *out = CIntRect(remaining.right - band + 1, remaining.top, remaining.right, remaining.bottom);
  remaining.right -= band;
}

// --- Results list ---

CUIMeaResults::CUIMeaResults(CUIMea* view, CUIMeaTable::CColumnWidth* widths) : CUIWin(view), owner(view) {
  StateSet(eStateChild | eStateClientEdge);
  menu = new (std::nothrow) CUIMeaTableMenu(this);
  table = new (std::nothrow) CUIMeaTable(view, this, widths);
}

int32_t CUIMeaResults::WindowShow() {
  // The caption is set after the base has shown the window, from the series as it is at that
  // moment.
  const int32_t r = CUIWin::WindowShow();
  CaptionUpdate();
  return r;
}

int32_t CUIMeaResults::ChildPlace(structPlace* place) {
  if (!place || !place->child) return 0;
  CIntRect area = place->parentInner;
  int32_t height = 0;
  // A missing menu, or one that cannot tell its size, counts as height 0, and the table then
  // starts at the top.
  if (menu) {
    structContentSize size;
    if (menu->ContentSizeGet(&size) > 0) height = size.height;
  }
  if (place->child == menu) {
    place->proposed = CIntRect(area.left, area.top, area.right, area.top + height - 1);
    return 1;
  }
  if (place->child == table) {
    place->proposed = CIntRect(area.left, area.top + height, area.right, area.bottom);
    return 1;
  }
  return 0;
}

// Adds up the menu, the fixed rows plus the wanted number of data rows, the scroll bar and the
// frame. It returns 0 when there is no table or monitor, which the layout takes as an unknown
// height and does not enforce.
int32_t CUIMeaResults::LeastHeightGet(int32_t rows) {
  if (!table) return 0;
  const structMonitor* monitor = MonitorGet();
  if (!monitor) return 0;
  int32_t height = 0;
  structContentSize size;
  if (menu && menu->ContentSizeGet(&size) > 0) height = size.height;
  CMeasurements* s = owner ? owner->SeriesGet() : nullptr;
  // The summary display has its own number of fixed rows, so the least height changes with the
  // series' flags.
  const int32_t fixed = s && (s->flags & kViewSummary) ? kMeaTableSummaryRows : kMeaTableFixedRows;
  const structAxis axis{monitor->monitorRect.Height(), monitor->resolutionY};
  // Every row of the list has the table's row height, so the rows not yet counted are measured too.
  height += table->RowSizeGet(0, eUnitPixel, axis) * (fixed + rows);
  // The horizontal scroll bar and the frame of the table.
  return height + monitor->system.hScrollBarHeight + 4;
}

void CUIMeaResults::CaptionUpdate() {
  CMeasurements* s = owner ? owner->SeriesGet() : nullptr;
  if (!s) return;
  CStr text;
  CUIWin::TitleSet(CUIMeaTable::CaptionText(*s, text));
}

// --- Graph ---

CUIMeaResultsGraph::CUIMeaResultsGraph(const structContent* content, uint32_t toolbarFlags, CWin* parentWin)
    : CUIWin(parentWin) {
  StateSet(eStateClientEdge | eStateChild);
  if (content) {
    // An array given with a count below 1 is taken as holding one entry; no array means none.
    toolbarCount = content->toolbars ? (content->toolbarCount > 0 ? content->toolbarCount : 1) : 0;
    if (toolbarCount > 0) {
      // The pointers are copied into an array of the graph's own, so the caller's array may be a
      // local one. If this allocation fails the count stays set, which is why users test the array
      // as well as the count.
      toolbars.reset(new (std::nothrow) CUIWin*[toolbarCount]);
      for (int32_t i = 0; toolbars && i < toolbarCount; ++i) {
        toolbars[i] = content->toolbars[i];
        if (toolbars[i]) ChildAdd(toolbars[i]);
      }
    }
    diagramCount = content->diagrams ? (content->diagramCount > 0 ? content->diagramCount : 1) : 0;
    if (diagramCount > 0) {
      diagrams.reset(new (std::nothrow) CUIWin*[diagramCount]);
      for (int32_t i = 0; diagrams && i < diagramCount; ++i) {
        diagrams[i] = content->diagrams[i];
        if (diagrams[i]) ChildAdd(diagrams[i]);
      }
    }
    columns = content->columns > 0 ? content->columns : 1;
    extra = content->extra;
    if (extra) ChildAdd(extra);
  }
  // The defaults of the diagram layer, where the content gives them.
  couplingUpdate = content ? content->couplingUpdate : nullptr;
  const MeaGraphPartCreate toolbarMake = content ? content->toolbarMake : nullptr;
  const MeaGraphPartCreate diagramMake = content ? content->diagramMake : nullptr;
  // The makers are a fallback: they run when the content brought no toolbar, or a null one in
  // first place. The same rule holds for the diagrams below.
  if ((toolbarCount == 0 || !toolbars || !toolbars[0]) && toolbarMake) {
    if (CUIWin* bar = toolbarMake(toolbarFlags, this)) {
      toolbars.reset(new (std::nothrow) CUIWin*[1]);
      if (toolbars) toolbars[0] = bar;
      toolbarCount = toolbars ? 1 : 0;
    }
  }
  if ((diagramCount == 0 || !diagrams || !diagrams[0]) && diagramMake) {
    if (CUIWin* diagram = diagramMake(toolbarFlags, this)) {
      diagrams.reset(new (std::nothrow) CUIWin*[1]);
      if (diagrams) diagrams[0] = diagram;
      diagramCount = diagrams ? 1 : 0;
    }
  }
  // Under a parent that is not a measurement view, or in a view without a series, the title is
  // left unset.
  auto* view = dynamic_cast<CUIMea*>(parentWin);
  if (CMeasurements* s = view ? view->SeriesGet() : nullptr) {
    CStr text;
    CUIWin::TitleSet(CUIMeaTable::ListDateTitle(*s, text));
  }
}

CUIMeaResultsGraph::~CUIMeaResultsGraph() {
  // Brings the graph's window back under its former parent before the host that holds it is
  // destroyed.
  FullScreenLeave();
}

namespace {

// The window a results graph goes into for full screen: no caption or frame, over the whole monitor;
// the graph fills it.
class CUIMeaFullScreen : public CUIWin {
 public:
  CUIMeaFullScreen() : CUIWin(nullptr) {}
  int32_t ChildPlace(structPlace* place) override {
    if (!place || !place->child) return 0;
    place->proposed = place->parentInner;
    return 1;
  }
};

// The notice of action 4 to the program's main window (which drops it).
void FullScreenNotice(CUIWin* top, CWin* source) {
  if (!top) return;
  CUIWin::structAction notice;
  notice.source = source;
  notice.code = eActionShow;
  top->ActionNotify(&notice);
}

}  // namespace

// fullScreen is the state itself: set means the graph lies in the host window. Entering returns 0
// if a step fails and leaves the graph where it was; leaving returns 1.
int32_t CUIMeaResultsGraph::FullScreenToggle() {
  if (fullScreen) {
    // Looked up before FullScreenLeave, which clears fullScreenParent.
    CUIWin* top = fullScreenParent && fullScreenParent->IsUIWin()
                      ? static_cast<CUIWin*>(fullScreenParent)->WindowTopGet()
                      : nullptr;
    FullScreenLeave();
    FullScreenNotice(top, top);
    return 1;
  }
  // Taken while the graph still lies under its usual parent; it picks the monitor and later
  // receives the notice.
  CUIWin* top = WindowTopGet();
  structMonitor* monitor = top ? top->MonitorGet() : MonitorGet();
  if (!monitor || !OSWindowHas() || !parent || WidthOf(monitor->monitorRect) < 1) return 0;
  std::unique_ptr<CUIWin> host(new (std::nothrow) CUIMeaFullScreen());
  if (!host) return 0;
  const CIntRect& m = monitor->monitorRect;
  host->RectSet(m.left, m.top, m.right, m.bottom);
  if (host->WindowCreate() < 1) return 0;
  fullScreenParent = parent;
  // If the move is refused, the remembered parent is cleared again and the local host is destroyed
  // on return, so no half-entered state remains.
  if (WindowParentSet(host.get()) < 1) {
    fullScreenParent = nullptr;
    return 0;
  }
  // The host is kept only once the graph is inside it. The layout that follows stretches the graph
  // over the host before it is shown.
  fullScreen = std::move(host);
  fullScreen->ChildListLayout();
  fullScreen->WindowShow();
  fullScreen->WindowActivate();
  FullScreenNotice(top, this);
  return 1;
}

void CUIMeaResultsGraph::FullScreenLeave() {
  if (!fullScreen) return;
  CWin* back = fullScreenParent;
  fullScreenParent = nullptr;
  // The graph must leave before the host is reset; otherwise the host's window would be destroyed
  // with the graph's still inside it.
  if (back) WindowParentSet(back);
  fullScreen.reset();
  // The former parent has to lay out its children again, since the graph still has its full screen
  // size.
  if (back && back->IsUIWin()) {
    CUIWin* view = static_cast<CUIWin*>(back);
    view->ChildListLayout();
    WindowShow();
    view->RectInvalidate(nullptr, 0);
  }
}

// Gives null for an index out of range, a missing array or an empty slot, so callers need to test
// only the result.
CUIWin* CUIMeaResultsGraph::DiagramGet(int32_t n) const {
  return n >= 0 && n < diagramCount && diagrams ? diagrams[n] : nullptr;
}

int32_t CUIMeaResultsGraph::ChildPlace(structPlace* place) {
  if (!place || !place->child) return 0;
  CIntRect area = place->parentInner;
  int32_t toolbarHeight = 0;
  CUIWin* bar = toolbarCount > 0 && toolbars ? toolbars[0] : nullptr;
  if (bar) {
    structContentSize size;
    if (bar->ContentSizeGet(&size) > 0) toolbarHeight = size.height;
  }
  // The extra window keeps the height it has now; the layout decides only its position and width.
  const int32_t extraHeight = extra ? HeightOf(*extra) : 0;
  std::unique_ptr<CIntRect[]> boxes(new (std::nothrow) CIntRect[diagramCount > 0 ? diagramCount : 1]);
  if (!boxes) return 0;
  CIntRect barBox, extraBox;
  // The whole layout is computed for each child asked about, and the matching box picked out.
  // Without a visible array every diagram counts as shown.
  MeaGraphLayout(area, toolbarHeight, extraHeight, diagramCount, visible.get(), columns, &barBox, &extraBox,
                 boxes.get());
  if (bar && place->child == bar) {
    place->proposed = barBox;
    return 1;
  }
  if (extra && place->child == extra) {
    place->proposed = extraBox;
    return 1;
  }
  for (int32_t i = 0; i < diagramCount; ++i) {
    if (diagrams && place->child == diagrams[i]) {
      place->proposed = boxes[i];
      return 1;
    }
  }
  return 0;
}

int32_t CUIMeaResultsGraph::PictureToClipboard() {
  bool any = false;
  CIntRect box = kEmpty;
  auto join = [&](const CWin* w) {
    if (!w) return;
    // The first window sets the box outright. Joining it to the empty start rectangle would pull
    // the corner to 0, 0: a diagram starting at 50, 40 would gain a blank margin.
    if (!any) {
      box = CIntRect(w->left, w->top, w->right, w->bottom);
      any = true;
      return;
    }
    if (w->left < box.left) box.left = w->left;
    if (w->top < box.top) box.top = w->top;
    if (w->right > box.right) box.right = w->right;
    if (w->bottom > box.bottom) box.bottom = w->bottom;
  };
  for (int32_t i = 0; i < diagramCount; ++i) join(DiagramGet(i));
  join(extra);
  if (!any || WidthOf(box) < 1 || HeightOf(box) < 1) return 0;
  // The diagrams and the extra window as one picture, without the toolbar (the boxes lie in the
  // coordinates of the graph's inner rectangle, which its client area begins with).
  CIntRect inner;
  InnerRectGet(inner);
  box.Offset(-inner.left, -inner.top);
  return ImageToClipboard(&box);
}

// --- Comment pane ---

CUIMeaComment::CUIMeaComment(CUIMea* view) : CUIWin(view), owner(view) {
  StateSet(eStateChild | eStateStaticEdge);
  CUIWin::TitleSet(AppText(eTextComment));
}

CUIMeaComment::~CUIMeaComment() = default;

int32_t CUIMeaComment::WindowCreate() {
  CMeasurements* s = owner ? owner->SeriesGet() : nullptr;
  CUIBenchApp* app = AppOf(owner);
  if (!s) return -1;
  // The sections and their editors are made once. A later creation of the window reuses them and
  // only binds and fills them again.
  if (!sections[0]) {
    typeEditor.reset(new (std::nothrow) CUIPointCommentEdit(app, app));
    pointEditor.reset(new (std::nothrow) CUILocationCommentEdit(app, app));
    machineEditor.reset(new (std::nothrow) CUILocationCommentEdit(app, app));
    // The sections' buttons are named after what they edit.
    const int32_t captions[3] = {eTextMeasurementType, eTextPoint, eTextMachine};
    for (int32_t i = 0; i < 3; ++i) {
      CUITextViewDialog*& section = sections[i];
      section = DialogEditMake<CUITextViewDialog>(this).release();  // a child: the window tree owns it
      if (!section) continue;
      section->StateClear(kCommentSectionCleared);
      section->StateSet(kCommentSectionSet);
      section->editCaption.TextSet(AppText(captions[i]));
    }
  }
  // One key serves all three editors: database and tree stay the same, and recordId is replaced
  // before each editor is given the key.
  structNodeKey key;
  key.database = s->key.database;
  key.tree = s->key.kind;
  CStr title(kTitleSize);
  // Section 1: the measurement type.
  if (sections[0] && typeEditor) {
    title.TextCopy(AppText(eTextComment), -1);
    title.TextAdd(" : ");
    // A type code at or beyond kMeaTypeCount yields an empty name instead of a lookup past the
    // known types.
    title.TextAdd(s->type.typeCode < kMeaTypeCount ? MeaTypeName(s->type.typeCode) : "");
    sections[0]->CUIWin::TitleSet(title.text);
    key.recordId = s->typeLocation.recordId;
    typeEditor->PointSet(&key, &s->type);
    // bound points at the comment inside the series, not at a copy, so the series has to outlive
    // this binding.
    sections[0]->bound = &s->type.comment;
    sections[0]->externalEditor = typeEditor.get();
    sections[0]->edit->TextSet(s->type.comment.text);
  }
  // Sections 2 and 3: the point and the machine.
  struct {
    CUITextViewDialog* section;
    CUILocationCommentEdit* editor;
    CRVXDbMea::LocationStruct* location;
    int32_t recordId;
  } locations[2] = {{sections[1], pointEditor.get(), &s->point, s->pointLocation.recordId},
                    {sections[2], machineEditor.get(), &s->machine, s->machineLocation.recordId}};
  // The point and the machine take the same steps with their own section, editor and record. If
  // one half of a pair could not be allocated, that pair is skipped and the other is still filled.
  for (auto& l : locations) {
    if (!l.section || !l.editor) continue;
    title.TextCopy(AppText(eTextComment), -1);
    title.TextAdd(" : ");
    title.FormatAppend("%s:%s", l.location->name.text ? l.location->name.text : "",
                       l.location->signature.text ? l.location->signature.text : "");
    l.section->CUIWin::TitleSet(title.text);
    key.recordId = l.recordId;
    l.editor->LocationSet(&key, l.location);
    l.section->bound = &l.location->comment;
    l.section->externalEditor = l.editor;
    l.section->edit->TextSet(l.location->comment.text);
  }
  // The base creates the window last, when titles, bindings and texts are already in place.
  return CUIWin::WindowCreate();
}

int32_t CUIMeaComment::ChildPlace(structPlace* place) {
  if (!place || !place->child) return 0;
  CIntRect area = place->parentInner;
  CIntRect remaining = area;
  for (CUITextViewDialog* section : sections) {
    // A section that was not made takes no band, so the ones after it move right into its place.
    if (!section) continue;
    section->StateClear(kAutoSizeCleared);
    CIntRect band;
    // The walk repeats from the first section for each child, because a section's band depends on
    // those cut before it.
    MeaCommentChildPlace(WidthOf(area), remaining, &band);
    if (place->child == section) {
      place->proposed = band;
      return 1;
    }
  }
  return 0;
}

int32_t CUIMeaComment::LeastHeightGet(int32_t lines) {
  CUITextViewDialog* section = sections[0];
  if (!section || !section->edit) return 0;
  CCanvasScreen* screen = section->edit->CanvasGet();
  if (!screen || screen->ResourceOpen() < 1) return 0;
  structTextSize extent;
  // The sample has a capital and a descender; its height stands for one line of the field.
  const int32_t measured = screen->TextExtentGet(&extent, nullptr, "Ag", -1);
  // Closed before the result is tested, so the early return below does not leave the canvas open.
  screen->ResourceClose();
  if (measured < 1 || extent.height < 1) return 0;
  // The field inset by a gap above and below it, over the button row (itself a gap above and below the
  // buttons), the field's and the pane's edges.
  constexpr int32_t kEdges = 4 + 4;
  // With a gap of 6, a line height of 16, three lines and buttons 24 high: 12 + 48 + 24 + 12 + 8 =
  // 104.
  return 2 * section->gap + extent.height * lines + section->buttonHeight + 2 * section->gap + kEdges;
}

// --- The frame ---

CUIMea::CUIMea(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMeaView(viewContext, parentWin) {
  StateClear(eStateToolWindow);
  StateSet(eStateChild | eStateTitleToParent);
  comment = new (std::nothrow) CUIMeaComment(this);
  // The view is passed twice: as the owner and as the source of the table's column widths.
  results = new (std::nothrow) CUIMeaResults(this, this);
  // Starts at the newest position, the last entry; an empty series gives -1.
  if (CMeasurements* s = SeriesGet()) s->currentIndex = s->count - 1;
}

CUIMea::~CUIMea() {
  // A graph shown full screen lies outside the view's children: back under the view first. Then the
  // view's window goes with its children's, and the graph's object before the other children's.
  if (graph) graph->FullScreenLeave();
  CUIWin::WindowDestroy();
  graph.reset();
}

int32_t CUIMea::GraphMake(const CUIMeaResultsGraph::structContent& content) {
  CMeasurements* s = SeriesGet();
  // The old graph goes before the new one is built. The reset below alone would construct the new
  // graph first, and both would be children of the view for a moment. If the allocation fails, no
  // graph is left and 0 is returned.
  graph.reset();
  graph.reset(new (std::nothrow) CUIMeaResultsGraph(&content, s ? s->flags : 0, this));
  return graph ? 1 : 0;
}

void CUIMea::CaptionSet(const char* kindTitle) {
  CStr text(kTitleSize);
  NodeTitleText(AppText(eTextMeasurements), kindTitle, text);
  CUIWin::TitleSet(text.text);
}

// Draws nothing itself; each repaint is used to bring the toolbar's buttons up to date.
int32_t CUIMea::WindowDraw(CCanvas*) {
  DiagramMenuStateUpdate();
  return 1;
}

int32_t CUIMea::ChildPlace(structPlace* place) {
  if (!place || !place->child) return 0;
  CMeasurements* s = SeriesGet();
  // Flags in layoutFlagsIgnored are hidden from the layout only; the series keeps them.
  const uint32_t flags = s ? s->flags & ~layoutFlagsIgnored : 0;
  CIntRect remaining = place->parentInner;
  // The order must match the indices of MeaViewChildPlace: comment 0, results 1, graph 2.
  CUIWin* children[3] = {comment, results, graph.get()};
  const int32_t resultsLeast = results ? results->LeastHeightGet() : 0;
  const int32_t commentLeast = comment ? comment->LeastHeightGet() : 0;
  const int32_t graphLeast = graph ? GraphLeastHeightGet() : 0;
  // Bands are cut for missing children too, so a graph not yet made does not change the place of
  // the list.
  for (int32_t i = 0; i < 3; ++i) {
    CIntRect box;
    const int32_t placed =
        MeaViewChildPlace(i, flags, remaining, &box, resultsShare, resultsLeast, commentLeast, graphLeast);
    if (children[i] && place->child == children[i]) {
      if (!placed) return 0;
      place->proposed = box;
      return 1;
    }
  }
  return 0;
}

int32_t CUIMea::MeaDataExchange(int32_t direction) {
  CMeasurements* series = SeriesGet();
  // Only the first section, the comment of the measurement type, takes part in the exchange;
  // without it nothing is done.
  if (!series || !comment || !comment->sections[0]) return 0;
  CUIWinEdit* edit = comment->sections[0]->edit;
  if (direction == eExchangeToSeries) {
    CStr typed;
    // Without a native field (the native build) the comment stays as the series holds it.
    if (edit->TextFromControl(&typed) == 1) series->type.comment.TextSet(typed.text ? typed.text : "");
    return 1;
  }
  // A field that did not take the comment would hand another text back: the pane hears of it (-1).
  return edit->TextWrite(series->type.comment.text ? series->type.comment.text : "") < 0 ? -1 : 1;
}

// The frame has no data of its own to load and reports success.
int32_t CUIMea::DiagramsDataLoad(int32_t) {
  return 1;
}

void CUIMea::DiagramMenuStateUpdate() {
  // The view shown in its window, with diagrams, a toolbar and two channels side by side: the diagram
  // layer brings the toolbar's coupling buttons in step with the diagrams.
  if (!OSWindowHas() || channelCount < 2) return;
  if (!graph || !graph->couplingUpdate || graph->diagramCount < 1 || graph->toolbarCount < 1 || !graph->toolbars) return;
  graph->couplingUpdate(graph.get());
}

int32_t CUIMea::ResultsSelectionChanged(int32_t code) {
  // Relies on the result codes being consecutive from eResultsCurrentMoved to
  // eResultsChannelChanged; a code outside that range is ignored.
  if (code < eResultsCurrentMoved || code > eResultsChannelChanged) return 0;
  CMeasurements* s = SeriesGet();
  // With several entries shown, moving the current one does not change which are drawn, so only a
  // redraw follows. In the single display, and for the other codes, the data is reloaded first.
  if (code != eResultsCurrentMoved || (s && !(s->flags & kViewMultiple))) DiagramsDataLoad(1);
  for (int32_t i = 0; i < DiagramCountGet(); ++i) {
    if (CUIWin* d = DiagramGet(i)) {
      d->StateSet(kDiagramRedraw);
      d->RectInvalidate(nullptr, 0);
    }
  }
  return 1;
}

// A new selection mode can change the caption, the rows and the diagrams alike, so all three are
// renewed, with the data loaded before the repaint.
void CUIMea::SelectionModeApplied(int32_t) {
  DiagramsDataLoad(1);
  if (results) {
    results->CaptionUpdate();
    if (results->table) results->table->RectInvalidate(nullptr, 0);
  }
  for (int32_t i = 0; i < DiagramCountGet(); ++i)
    if (CUIWin* d = DiagramGet(i)) d->RectInvalidate(nullptr, 0);
}

CUIWinTable* CUIMea::ResultsTableGet() {
  return results ? results->table : nullptr;
}

// Gives 0 without a graph, so loops over the diagrams simply do not run.
int32_t CUIMea::DiagramCountGet() {
  return graph ? graph->diagramCount : 0;
}

CUIWin* CUIMea::DiagramGet(int32_t n) {
  return graph ? graph->DiagramGet(n) : nullptr;
}

// -1 means the view sets no width for the column; derived views override this for the columns they
// know.
int32_t CUIMea::ColumnWidthGet(int32_t, int32_t, const structAxis&) {
  return -1;
}

// Changed levels need only a repaint of the table and diagrams; no data is loaded again.
void CUIMea::LevelsChanged() {
  if (results && results->table) results->table->RectInvalidate(nullptr, 0);
  for (int32_t n = 0; n < DiagramCountGet(); ++n) {
    if (CUIWin* diagram = DiagramGet(n)) diagram->RectInvalidate(nullptr, 0);
  }
}
