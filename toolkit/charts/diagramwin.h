// The diagram window: a diagram (diagram.h) in a child window. It paints the diagram into the window's
// canvas at every paint, keeps the scroll bars in step with the axes' visible ranges, turns mouse
// events into marker dragging, zooming and band selection on the axes and the chart and cursor picks,
// turns keys into scale moves and cursor steps, and owns the optional cursor read-out window
// (diagramcursor.h). Every measurement diagram of the views is one.
//
// Platform-free above the window layer. One thread.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/charts/diagram.h"
#include "toolkit/window/window.h"

class CUIWinDiagramCursor;

// Kind code of a diagram window on the kind stack.
constexpr int32_t kKindDiagramWindow = 11;

class CUIWinDiagram : public CUIWin, public CUIDiagram {
 public:
  // A child window (0x20000000) of kind 11 without a read-out; no cursor key guard (105), cursor
  // steps -1 and +1.
  explicit CUIWinDiagram(CWin* parent = nullptr);
  // Deletes the read-out window, then the diagram and the window.
  ~CUIWinDiagram() override;

  // The read-out window, made on the first call (its owner this window); null when it cannot be made.
  CUIWinDiagramCursor* CursorWindowCreate();
  // Hides a shown read-out window, shows a hidden one (made on the screen first when it has no
  // native window yet).
  void CursorWindowToggle();
  // Every cursor move repaints the read-out: 1.
  int32_t DiagramRefresh() override;
  // Moves the X range so that the cursor's value lies in it: by whole steps, at least half a range at
  // a time. Nothing while the cursor has no point or lies inside the range.
  void ViewCentre();

  // The diagram over the client area; the read-out's caption becomes the Y axis's title; with a scroll
  // bar or once placed the scroll bars follow the axes (ranges in groups of sections). 1.
  int32_t WindowDraw(CCanvas* canvas) override;
  // Fits the proposed rectangle, marks the window placed and the series offsets for fitting. 1.
  int32_t WindowPlace(CIntRect* proposed) override;
  // A scroll record goes to ActionScroll; any other to the parent window (0 without one).
  int32_t ActionNotify(structAction* action) override;
  // Scroll events move the axes' scroll indexes (lines by one group, pages by the record's page, the
  // thumb to its position); the window is redrawn after each. Other events do nothing.
  void ActionScroll(structActionScroll* scroll) override;
  // Marker drag, else scale and chart input, else the cursor pick, on the window's canvas.
  void MouseProcess() override;
  // Scale moves, else cursor steps: 0 when one took the key, 1 when it travels on.
  int32_t KeyboardProcess() override;

  // The steps of the input. 1 when the step took the event or key.
  int32_t MouseMarkerDrag();
  int32_t MouseScaleInput(CCanvas* canvas);
  int32_t MouseChartPick(CCanvas* canvas);
  int32_t KeyScaleMove(CCanvas* canvas, const structKeyEvent* event);
  int32_t KeyCursorMove(const structKeyEvent* event);

  std::unique_ptr<CUIWinDiagramCursor> cursorWindow;
  int32_t cursorKeyGuard = eKeyCount;  // a key that must be held for the cursor keys; 105: none
  int32_t cursorStepLeft = -1;
  int32_t cursorStepRight = 1;
};
