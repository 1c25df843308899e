// The diagram window: painting, scroll bars, mouse and keys, the read-out window and view centring.
#include "toolkit/charts/diagramwin.h"

#include <cmath>
#include <new>

#include "foundation/base/bytes.h"
#include "foundation/base/numeric.h"
#include "toolkit/charts/diagramcursor.h"

namespace {

// Turns a group setting into the number of sections per scroll step: 3 gives 4, while 0 and
// negative values give 1. The result is a divisor in WindowDraw, so it must not be 0.
int32_t GroupOf(int32_t group) {
  return group > 0 ? group + 1 : 1;
}

}  // namespace

CUIWinDiagram::CUIWinDiagram(CWin* parent) : CUIWin(parent) {
  if (KindLast() != kKindDiagramWindow) KindPush(kKindDiagramWindow);
  StateSet(eStateChild);
}

CUIWinDiagram::~CUIWinDiagram() {
  // Runs before members and base classes are torn down, so the read-out, which holds this window
  // as parent and owner, goes while the diagram is still whole. The unique_ptr needs the complete
  // read-out type, which the header only forward-declares.
  cursorWindow.reset();
}

CUIWinDiagramCursor* CUIWinDiagram::CursorWindowCreate() {
  if (!cursorWindow) {
    // A failed allocation leaves the pointer null, so the next call tries again.
    cursorWindow.reset(new (std::nothrow) CUIWinDiagramCursor(this));
    if (cursorWindow) cursorWindow->owner = this;
  }
  return cursorWindow.get();
}

void CUIWinDiagram::CursorWindowToggle() {
  if (!cursorWindow) return;
  if (cursorWindow->StateHas(eStateVisible)) {
    cursorWindow->WindowHide();
    return;
  }
  // A read-out that cannot be made stays hidden: WindowShow needs its native window.
  if (!cursorWindow->StateHas(eStateCreated)) (void)cursorWindow->WindowCreate();
  cursorWindow->WindowShow();
}

int32_t CUIWinDiagram::DiagramRefresh() {
  if (cursorWindow) cursorWindow->RectInvalidate(nullptr, 0);
  return 1;
}

void CUIWinDiagram::ViewCentre() {
  const CUIAxisValue::structValueMap* m = X().valueMap.get();
  // A negative index means the cursor has no point.
  if (!m || cursorPoint.index < 0) return;
  const double v = cursorPoint.x;
  double d = 0.0;
  // A cursor lying on an edge also enters these branches, but its distance is then about 0 and the
  // check below returns without moving.
  if (v >= m->end - kValueTolerance) {
    d = v - m->end;
  } else if (v <= m->offset + kValueTolerance) {
    d = v - m->offset;
  }
  if (std::fabs(d) < kValueTolerance || !std::isfinite(d)) return;
  const double step = m->step;
  double shift;
  double half;
  if (std::fabs(step) >= kValueTolerance) {
    // Rounds away from zero so that the shift covers the whole distance. With 0..50 in steps of 10
    // and the cursor at 51, d is 1, n is 1 and the shift is 10.
    const double n = d > 0 ? std::ceil(d / step) : std::floor(d / step);
    shift = n * step;
    // Half the range, rounded up to whole steps: 25 becomes 30 for 0..50 in steps of 10.
    half = std::ceil((m->end - m->offset) * 0.5 / step) * step;
  } else {
    // No step to move by: the range moves by the distance itself, at least half a range.
    shift = d;
    half = (m->end - m->offset) * 0.5;
  }
  // Raises a small shift to half a range and keeps its direction: 10 becomes 30, so 0..50 moves to
  // 30..80. A cursor at 130 over 0..100 has shift 30, raised to 50, giving 50..150.
  if (std::fabs(shift) < std::fabs(half)) shift = shift < 0 ? -std::fabs(half) : std::fabs(half);
  X().ValueScaleSet(m->offset + shift, m->end + shift, step);
  RectInvalidate(nullptr, 0);
}

int32_t CUIWinDiagram::WindowDraw(CCanvas* canvas) {
  CIntRect client;
  ClientRectGet(client);
  // Moves the rectangle to the origin, as the canvas is drawn from 0, 0.
  client.Offset(-client.left, -client.top);
  diagramFrame.CIntRect::RectSet(&client);
  DiagramDraw(canvas, &client);
  if (cursorWindow) {
    cursorWindow->TitleSet(Y().title.text ? Y().title.text : "");
  }
  if (StateAny(eStateHScroll | eStateVScroll | eStatePlaced)) {
    const CUIChartMarker& chart = Chart();
    const int32_t gx = GroupOf(X().group);
    const int32_t gy = GroupOf(Y().group);
    // The highest group index, counted from 0: 10 columns in groups of 2 give 4. An incomplete
    // last group is dropped by the division.
    const int32_t hMax = chart.ColumnCountGet() / gx - 1;
    const int32_t vMax = chart.RowCountGet() / gy - 1;
    // The visible sections in whole groups: 4 to 9 is 6 sections, or 3 groups of 2. The 64-bit
    // subtraction cannot overflow.
    const int32_t hPage = Saturate32((static_cast<int64_t>(X().lastVisible) - X().firstVisible + 1) / gx);
    const int32_t vPage = Saturate32((static_cast<int64_t>(Y().lastVisible) - Y().firstVisible + 1) / gy);
    ScrollRangeSet(0, hMax, 0, vMax, hPage, vPage, StateHas(eStateHScroll) ? X().scrollIndex : 0,
                   StateHas(eStateVScroll) ? Y().scrollIndex : 0);
  }
  return 1;
}

int32_t CUIWinDiagram::WindowPlace(CIntRect* proposed) {
  if (proposed) WindowFit(proposed, placeMask);
  // From now on WindowDraw updates the scroll ranges even when neither scroll bar state is set.
  StateSet(eStatePlaced);
  Chart().StyleSet(eChartOffsetFit);
  return 1;
}

int32_t CUIWinDiagram::ActionNotify(structAction* action) {
  if (!action) return 0;
  if (action->code == eActionScroll) {
    ActionScroll(static_cast<structActionScroll*>(action));
    return 1;
  }
  CUIWin* up = ParentWindowGet();
  return up ? up->ActionNotify(action) : 0;
}

void CUIWinDiagram::ActionScroll(structActionScroll* scroll) {
  // Without a record the window's own action record supplies the event and the thumb position.
  const structActionScroll& s = scroll ? *scroll : action;
  CUIAxisX& x = X();
  CUIAxisY& y = Y();
  // On an axis with this flag the line steps run the other way: a line left adds 1 to the index
  // instead of taking 1 away.
  const bool xBack = (x.dataFlags.low & eScaleDataScrollBack) != 0;
  const bool yBack = (y.dataFlags.low & eScaleDataScrollBack) != 0;
  switch (s.scrollEvent) {
    case eScrollLineLeft:
      x.scrollIndex = Saturate32(static_cast<int64_t>(x.scrollIndex) + (xBack ? 1 : -1));
      break;
    case eScrollLineRight:
      x.scrollIndex = Saturate32(static_cast<int64_t>(x.scrollIndex) + (xBack ? -1 : 1));
      break;
    case eScrollPageLeft:
      x.ScrollBy(-action.hPage);
      break;
    case eScrollPageRight:
      x.ScrollBy(action.hPage);
      break;
    case eScrollLineUp:
      y.scrollIndex = Saturate32(static_cast<int64_t>(y.scrollIndex) + (yBack ? 1 : -1));
      break;
    case eScrollLineDown:
      y.scrollIndex = Saturate32(static_cast<int64_t>(y.scrollIndex) + (yBack ? -1 : 1));
      break;
    case eScrollPageUp:
      y.ScrollBy(action.vPage);
      break;
    case eScrollPageDown:
      y.ScrollBy(-action.vPage);
      break;
    case eScrollTrackH:
      x.scrollIndex = s.hPos;
      break;
    case eScrollTrackV:
      y.scrollIndex = s.vPos;
      break;
    default:
      // An unknown event leaves the indexes alone, so it must not cause a repaint.
      return;
  }
  RectInvalidate(nullptr, 0);
}

void CUIWinDiagram::MouseProcess() {
  CCanvasScreen* canvas = CanvasGet();
  if (!canvas) return;
  (void)canvas->ResourceOpen();  // the hit tests read only its metrics, kept from the last paint
  // The order matters: the first step that takes the event ends the chain, so releasing a dragged
  // marker neither zooms nor picks a new cursor point.
  if (MouseMarkerDrag() == 0 && MouseScaleInput(canvas) == 0) MouseChartPick(canvas);
  canvas->ResourceClose();
}

int32_t CUIWinDiagram::MouseMarkerDrag() {
  // The class must be named because the axis also has a mouse handler for scale input, which
  // MouseScaleInput calls later.
  if (X().CUIMarkerCollectionInput::MouseProcess(this)) return 1;
  if (Y().CUIMarkerCollectionInput::MouseProcess(this)) return 1;
  if (Chart().CUIMarkerCollectionInput::MouseProcess(this)) return 1;
  return 0;
}

int32_t CUIWinDiagram::MouseScaleInput(CCanvas* canvas) {
  const CCommMouse::structMouseEvent* event = g_pMouseEventCurrent;
  bool used = false;
  if (Chart().CUIChartInput::MouseProcess(canvas, event) > 0) {
    // The chart input changed the chart, so its result is carried over to the axes; input on an
    // axis itself needs no such transfer.
    AxesFromChart(canvas);
    used = true;
  } else if (X().CUIScaleInput::MouseProcess(canvas, event) > 0 ||
             Y().CUIScaleInput::MouseProcess(canvas, event) > 0) {
    used = true;
  }
  if (!used) return 0;
  RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIWinDiagram::MouseChartPick(CCanvas* canvas) {
  const CCommMouse::structMouseEvent* event = g_pMouseEventCurrent;
  if (!event) return 0;
  // Only a button release picks, so one click moves the cursor once and presses and moves are
  // ignored.
  if (event->code != eMouseLeftUp && event->code != eMouseMiddleUp && event->code != eMouseRightUp) return 0;
  if (!Chart().frame.PointIn(event->x, event->y)) return 0;
  CursorPick(canvas, event->x, event->y);
  return 1;
}

int32_t CUIWinDiagram::KeyboardProcess() {
  CCanvasScreen* canvas = CanvasGet();
  if (!canvas) return 1;
  (void)canvas->ResourceOpen();  // the moves read only its metrics, kept from the last paint
  // The cursor step is tried only when no scale move took the key. Both need the canvas opened
  // above, including KeyCursorMove, which fetches it again itself.
  const int32_t taken = KeyScaleMove(canvas, &g_KeyEventCurrent) || KeyCursorMove(&g_KeyEventCurrent);
  canvas->ResourceClose();
  return taken ? 0 : 1;
}

int32_t CUIWinDiagram::KeyScaleMove(CCanvas* canvas, const structKeyEvent* event) {
  // The zoom centre: the cursor's place on the axes (the middle of an axis without one).
  const CUIMarker* xTab = X().MarkerGet(0);
  const CUIMarker* yTab = Y().MarkerGet(0);
  const int32_t x = xTab && xTab->position != CUIMarker::kUnplaced ? xTab->position
                                                                   : X().frame.left + X().frame.Width() / 2;
  const int32_t y = yTab && yTab->position != CUIMarker::kUnplaced ? yTab->position
                                                                   : Y().frame.top + Y().frame.Height() / 2;
  // Y is asked only when X left the key alone, so one key press changes at most one axis here.
  if (X().KeyProcess(event, canvas, x, y) == 0 && Y().KeyProcess(event, canvas, x, y) == 0) return 0;
  RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIWinDiagram::KeyCursorMove(const structKeyEvent* event) {
  if (!event || event->state != eKeyStateDown) return 0;
  if (event->code != eKeyArrowLeft && event->code != eKeyArrowRight) return 0;
  // With a guard key set but not held, the arrow is left untaken and travels on.
  if (cursorKeyGuard != eKeyCount && CCommKeyboard::KeyStateGet(cursorKeyGuard) != 1) return 0;
  CCanvasScreen* canvas = CanvasGet();
  if (!canvas) return 0;
  const int32_t step = event->code == eKeyArrowLeft ? cursorStepLeft : cursorStepRight;
  // The sum saturates instead of wrapping. A step of 0 leaves the cursor where it is, yet the key
  // still counts as taken and the view is still brought to the cursor.
  if (step != 0) CursorSet(canvas, Saturate32(static_cast<int64_t>(cursorPoint.index) + step));
  // Must follow CursorSet, because it reads the new cursor point.
  ViewCentre();
  return 1;
}
