/*
 * Fills a results graph's toolbar with buttons and turns a click into a command on the diagrams
 * the bar serves. A click arrives in ActionItemClicked, which passes the command number to
 * CommandRun; scale commands go on to ScalesRun, and what is not handled here goes to the first
 * target's MenuCommand. Targets, series and view are looked up anew for each command through the
 * parent windows, while the data root is fixed at construction. MeaGraphDefaultsSet installs the
 * toolbar and the coupling update as hooks in a graph's content.
 */
#include "views/diagram/meadiagrammenu.h"

#include <new>

#include "domain/codes/codes.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "views/common/diagramrules.h"
#include "views/diagram/meadiagram.h"
#include "views/diagram/meadiagramscalar.h"
#include "views/frame/mea.h"

namespace {

// Capacity of the local target arrays. DiagramsGet stops there, so a command would not reach a
// seventeenth diagram.
constexpr int32_t kDiagramsMax = 16;
constexpr uint32_t kChartRedrawAll = eChartOffsetFit;

void Redraw(CUIWin* w) {
  if (w) w->RectInvalidate(nullptr, 0);
}

}  // namespace

// Null when memory runs out. No data root is passed, so the constructor takes it from the parent.
CUIWin* MeaDiagramMenuCreate(uint32_t flags, CWin* parentWin) {
  return new (std::nothrow) CUIMeaDiagramMenu(flags, parentWin);
}

void MeaGraphDefaultsSet(CUIMeaResultsGraph::structContent& content) {
  content.toolbarMake = MeaDiagramMenuCreate;
  content.diagramMake = MeaDiagramScalarCreate;
  content.couplingUpdate = MeaDiagramCouplingUpdate;
}

CUIMeaDiagramMenu::CUIMeaDiagramMenu(uint32_t flagsIn, CWin* parent, CRVXMain* rootIn)
    : CUIWinToolbar(parent), root(rootIn ? rootIn : MeaRootOf(parent)), flags(flagsIn) {}

CUIMeaResultsGraph* CUIMeaDiagramMenu::GraphGet() const {
  return dynamic_cast<CUIMeaResultsGraph*>(parent);
}

// The test comes before the climb, so a parent that is itself the view is found at once. Null when
// the chain of parents ends without one.
CUIMea* CUIMeaDiagramMenu::ViewGet() const {
  for (CWin* w = parent; w;) {
    if (CUIMea* view = dynamic_cast<CUIMea*>(w)) return view;
    // A graph shown full screen lies in a window of its own: its view is the one it goes back to.
    const CUIMeaResultsGraph* graph = dynamic_cast<const CUIMeaResultsGraph*>(w);
    w = graph && graph->fullScreenParent ? graph->fullScreenParent : w->parent;
  }
  return nullptr;
}

CUIMeaDiagram* CUIMeaDiagramMenu::FirstGet() const {
  if (first) return first;
  CUIMeaResultsGraph* graph = GraphGet();
  return graph ? dynamic_cast<CUIMeaDiagram*>(graph->DiagramGet(0)) : nullptr;
}

// A first target without a series does not end the search: the view's series is used instead.
CMeasurements* CUIMeaDiagramMenu::SeriesGet() const {
  if (CUIMeaDiagram* d = FirstGet())
    if (d->series) return d->series;
  CUIMea* view = ViewGet();
  return view ? view->SeriesGet() : nullptr;
}

int32_t CUIMeaDiagramMenu::TypeCodeGet() const {
  const CMeasurements* s = SeriesGet();
  return s ? s->type.typeCode : 0;
}

// With two or more diagrams in the graph, first and second are ignored, and diagrams of another
// class are skipped, so the number can be below diagramCount, even 0.
int32_t CUIMeaDiagramMenu::DiagramsGet(CUIMeaDiagram** out, int32_t capacity) const {
  int32_t n = 0;
  CUIMeaResultsGraph* graph = GraphGet();
  if (graph && graph->diagramCount >= 2) {
    for (int32_t i = 0; i < graph->diagramCount && n < capacity; ++i)
      if (CUIMeaDiagram* d = dynamic_cast<CUIMeaDiagram*>(graph->DiagramGet(i))) out[n++] = d;
    return n;
  }
  if (CUIMeaDiagram* d = FirstGet())
    if (n < capacity) out[n++] = d;
  // The same diagram must not be listed twice: CommandRun flips the coupling bits with XOR, and a
  // second flip would undo the first.
  if (second && second != FirstGet() && n < capacity) out[n++] = second;
  return n;
}

int32_t CUIMeaDiagramMenu::ViewDiagramCount() const {
  CUIMea* view = ViewGet();
  return view ? view->DiagramCountGet() : 0;
}

CUIMeaDiagram* CUIMeaDiagramMenu::ViewDiagramGet(int32_t i) const {
  CUIMea* view = ViewGet();
  if (!view || i < 0 || i >= view->DiagramCountGet()) return nullptr;
  return dynamic_cast<CUIMeaDiagram*>(view->DiagramGet(i));
}

// Without a data root no window is made. A button or separator that cannot be added is left out of
// buttonCount, and the result is still 1.
int32_t CUIMeaDiagramMenu::WindowCreate() {
  if (!root) return -1;
  if (CUIWinToolbar::WindowCreate() <= 0) return 0;
  structDiagramButton buttons[kDiagramButtonsMax];
  const int32_t n = MeaDiagramButtons(flags, TypeCodeGet(), buttons, kDiagramButtonsMax);
  CStr picture(kWindowTitleSize), mask(kWindowTitleSize);
  for (int32_t i = 0; i < n; ++i) {
    const structDiagramButton& b = buttons[i];
    if (b.command == 0) {
      if (SeparatorAdd() > 0) ++buttonCount;
      continue;
    }
    picture.Format("Resources\\16x15-16\\%s.bmp", b.picture);
    mask.Format("Resources\\16x15-16\\Mask\\%s.bmp", b.picture);
    const int32_t image = ButtonAdd(picture.text, mask.text);
    const uint32_t style = (b.enabled ? 0u : eToolButtonDisabled) | (b.pressed ? eToolButtonPressed : 0u);
    // Buttons are keyed by command - 1 and ActionItemClicked adds the 1 back: command 4 is
    // inserted as 3, and a click with index 3 runs command 4.
    if (ButtonInsert(b.command - 1, image, nullptr, AppText(b.hint), style) > 0) ++buttonCount;
  }
  return 1;
}

int32_t CUIMeaDiagramMenu::ActionItemClicked(structActionItem* record) {
  if (!record || !root) return 0;
  CUIMeaDiagram* targets[kDiagramsMax];
  if (DiagramsGet(targets, kDiagramsMax) < 1) return 0;
  lastCommand = record->index + 1;
  lastResult = CommandRun(lastCommand);
  // Sent even when the command did nothing or failed, so the kind's buttons are brought in step
  // after each run.
  if (CUIMeaDiagram* d = FirstGet()) d->MenuCommand(0, this);
  return lastResult > 0 ? 1 : 0;
}

int32_t CUIMeaDiagramMenu::ScalesRun(int32_t command) {
  const int32_t code = TypeCodeGet();
  CUIMeaDiagram* list[kDiagramsMax];
  int32_t n = 0;
  // For channel kinds the zoom and fit commands reach the view's whole diagram list, not just this
  // graph's; natural scale and fit X stay with the diagrams of DiagramsGet. Outside a view the
  // list is empty and the result is 0.
  if (MeaChannelKindIs(code) && command != eDiagramNatural && command != eDiagramFitX) {
    for (int32_t i = 0; i < ViewDiagramCount() && n < kDiagramsMax; ++i)
      if (CUIMeaDiagram* d = ViewDiagramGet(i)) list[n++] = d;
  } else {
    n = DiagramsGet(list, kDiagramsMax);
  }
  int32_t done = 0;
  for (int32_t i = 0; i < n; ++i) {
    CUIMeaDiagram* d = list[i];
    // -1 stands for no command on that axis; 0 cannot, because it is a real scale command (X 0 is
    // the current range).
    int32_t xCommand = -1, yCommand = -1;
    if (!MeaDiagramCommandScales(command, code, d->syncFlags, &xCommand, &yCommand)) continue;
    if (xCommand >= 0) d->ScaleCommandX(xCommand);
    if (yCommand >= 0) d->ScaleCommandY(yCommand);
    // A placed window refits both axis steps at its next WindowDraw.
    if (command == eDiagramNatural) d->StateSet(eStatePlaced);
    Redraw(d);
    ++done;
  }
  // Two Y-synchronised channel diagrams take the smaller of their range indexes.
  if (command == eDiagramFitY && MeaChannelKindIs(code) && ViewDiagramCount() >= 2) {
    CUIMeaDiagram* a = ViewDiagramGet(0);
    CUIMeaDiagram* b = ViewDiagramGet(1);
    // Runs after the loop because it compares the range indexes that the fit has just set. Both
    // diagrams must have kSyncY.
    if (a && b && (a->syncFlags & kSyncY) && (b->syncFlags & kSyncY) && DiagramYEqualise(a->y, b->y) == 1) {
      a->YScaleShow();
      b->YScaleShow();
    }
  }
  return done > 0 ? 1 : 0;
}

// May run without a first target: DiagramsGet can find measurement diagrams behind a graph's first
// diagram of another class, hence the null tests below.
int32_t CUIMeaDiagramMenu::CommandRun(int32_t command) {
  CUIMeaDiagram* firstTarget = FirstGet();
  CUIMeaDiagram* targets[kDiagramsMax];
  const int32_t count = DiagramsGet(targets, kDiagramsMax);
  if (count < 1) return 0;
  const int32_t code = TypeCodeGet();
  CUIMeaResultsGraph* graph = GraphGet();
  switch (command) {
    case eDiagramFullScreen:
      // The graph over the whole monitor and back, everything redrawn.
      if (firstTarget) firstTarget->Chart().StyleSet(kChartRedrawAll);
      if (graph) graph->FullScreenToggle();
      if (firstTarget) Redraw(firstTarget);
      return 1;
    case eDiagramCopy:
      // A graph of several diagrams is copied as one picture, a single diagram by itself. The
      // clipboard's result is passed on and ends up in lastResult.
      if (!graph || graph->diagramCount < 2) return firstTarget ? firstTarget->ImageToClipboard() : 0;
      return graph->PictureToClipboard();
    case eDiagramNatural:
      // Leaves the switch, so the command reaches MenuCommand at the end.
      if (code == kMeaTypeBalancing) break;  // the balancing diagram's zoom
      if (firstTarget) firstTarget->Chart().StyleSet(kChartRedrawAll);
      return ScalesRun(command);
    case eDiagramExpand:
      if (!firstTarget) return 0;
      firstTarget->expand = firstTarget->expand ? 0 : 1;
      // The new state decides the code: switching expand on sends 0, switching it off sends 2.
      firstTarget->DataNotify(firstTarget->expand ? 0 : 2);
      Redraw(firstTarget);
      return 1;
    case eDiagramExpandX:
    case eDiagramContractX:
    case eDiagramExpandY:
    case eDiagramContractY:
    case eDiagramViewFitX:
    case eDiagramViewExpandX:
    case eDiagramViewContractX:
      return ScalesRun(command);
    case eDiagramFitX:
    case eDiagramFitY:
      if (firstTarget && !(command == eDiagramFitY && MeaChannelKindIs(code)))
        firstTarget->Chart().StyleSet(kChartRedrawAll);
      return ScalesRun(command);
    case eDiagramSyncY:
    case eDiagramSyncCursor: {
      const uint32_t bit = command == eDiagramSyncY ? kSyncY : kSyncCursor;
      for (int32_t i = 0; i < count; ++i) {
        // Each target flips its own bit, so two diagrams that differed before still differ
        // afterwards.
        targets[i]->syncFlags ^= bit;
        Redraw(targets[i]);
      }
      return 1;
    }
    case eDiagramExtrapolation:
      if (CMeasurements* s = SeriesGet()) {
        s->flags ^= kSeriesExtrapolation;
        // Set whether the extrapolation goes on or off, since either way the trend has to be
        // computed anew.
        s->flags |= kSeriesRecompute;
        Redraw(firstTarget);
        return 1;
      }
      return 0;
    default:
      break;
  }
  return firstTarget ? firstTarget->MenuCommand(command, this) : 0;
}

void MeaDiagramCouplingUpdate(CUIMeaResultsGraph* graph) {
  if (!graph || graph->toolbarCount < 1 || !graph->toolbars) return;
  auto* bar = dynamic_cast<CUIWinToolbar*>(graph->toolbars[0]);
  if (!bar || !bar->OSWindowHas()) return;
  auto* first = dynamic_cast<CUIMeaDiagram*>(graph->DiagramGet(0));
  if (!first) return;
  CUIMeaDiagram* second = first->partner;
  if (!second) second = dynamic_cast<CUIMeaDiagram*>(graph->DiagramGet(1));
  // Gives 1 only when a second diagram exists and both carry the bit; one coupled diagram alone
  // leaves the button unpressed.
  const auto both = [first, second](uint32_t bit) {
    return second && (first->syncFlags & bit) && (second->syncFlags & bit) ? 1 : 0;
  };
  for (int32_t command : {eDiagramSyncCursor, eDiagramSyncY}) {
    bar->ButtonEnable(command - 1);
    bar->ButtonPress(command - 1, both(command == eDiagramSyncCursor ? kSyncCursor : kSyncY));
  }
}
