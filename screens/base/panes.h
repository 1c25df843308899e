// The layout rules of the main window and its panes: which pane gets which part of the window for a
// word of view flags. The main window, the databases column, the communication pane and the two tree
// panes call these from their ChildPlace; the rules themselves need no window, so they are tested as
// tables.
//
// Every rule takes the free rectangle that the framework's layout hands down (the part of the parent
// not yet given to an earlier child), writes the child's rectangle and shrinks the free one. Widths and
// heights are right - left + 1 and bottom - top + 1, never below 0.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"

// View flags of the application object: what the main window lays out and creates.
enum enumViewFlag : uint32_t {
  eViewDatabases = 0x1,         // the databases column
  eViewMeaTree = 0x2,           // the measurement tree in it
  eViewMeaToolbar = 0x4,        // the measurement tree's toolbar
  eViewRouteTree = 0x8,         // the route tree in it
  eViewRouteToolbar = 0x10,     // the route tree's toolbar
  eViewBearings = 0x20,         // the bearing catalogue in it
  eViewBearingsToolbar = 0x40,  // the bearing catalogue's toolbar
  eViewMeasurements = 0x80,     // the measurements pane
  eViewCommunication = 0x100,   // the data transfer pane
  eViewRouteRead = 0x200,       // the "Read routes" button
  eViewReadToFile = 0x400,      // the measurement read fixed to a transfer file
};
// The view flags of the program: the databases column with the route tree, the data transfer pane and
// the read into a transfer file.
constexpr uint32_t kViewFlagsProgram = eViewDatabases | eViewRouteTree | eViewCommunication | eViewReadToFile;

// The height the measurements pane gets at least beside the communication pane (its view's results list
// with summary rows and a graph), and the height the communication pane keeps for its two screens.
constexpr int32_t kMeasurementsPaneMinHeight = 520;
constexpr int32_t kCommunicationPaneMinHeight = 300;

// Results of the placement rules.
enum enumPanePlace : int32_t {
  ePanePlaced = 1,   // the child's rectangle is written (empty when its flag gives it no room)
  ePaneNotHere = 0,  // the child is not placed by this parent
};

// The children of the main window, in creation order.
enum enumBenchPane : int32_t {
  eBenchToolbar = 0,
  eBenchDatabases = 1,
  eBenchMeasurements = 2,
  eBenchCommunication = 3,
  eBenchOther = 4,
};
// The main window's layout: the toolbar (with flags other than 0) a full-width strip of its content
// height at the top; the databases column (0x1) a full-height strip on the left, a third of the free
// width when the measurements or the communication pane is shown, else all of it; the measurements
// pane (0x80) a full-width strip at the top, half the free height when the communication pane is shown
// but at least kMeasurementsPaneMinHeight as long as the communication pane keeps
// kCommunicationPaneMinHeight (its two screens' rows and buttons); the communication pane (0x100) all
// that is left. A pane whose flag is clear gets the empty rectangle.
// ePanePlaced; ePaneNotHere for another child.
int32_t BenchChildPlace(uint32_t flags, int32_t pane, int32_t toolbarHeight, CIntRect& free, CIntRect& out);

// The children of the databases column, in creation order.
enum enumDatabasesPane : int32_t {
  eDatabasesMeaTree = 0,
  eDatabasesRoute = 1,
  eDatabasesBearings = 2,
  eDatabasesOther = 3,
};
// The databases column's layout: the shown panes (0x2, 0x8, 0x20) share the free height equally, from
// the top in creation order; the remainder of the division stays empty at the bottom. The measurement
// tree pane, always placed first, computes the shared height into sharedHeight for the two that follow.
// ePanePlaced (the empty rectangle for a pane whose flag is clear); ePaneNotHere for another child.
int32_t DatabasesChildPlace(uint32_t flags, int32_t pane, int32_t& sharedHeight, CIntRect& free,
                            CIntRect& out);

// The communication pane's layout: the first child (the measurement read screen) the top half of the
// free height, the second all that is left. ePanePlaced; ePaneNotHere for a later child.
int32_t CommunicationChildPlace(int32_t index, CIntRect& free, CIntRect& out);

// A tree pane's layout (the measurement database pane and the route pane): the toolbar a strip of its
// content height at the top of the free area, which then starts below it; the tree all that is left.
// ePanePlaced; ePaneNotHere for another child.
enum enumTreePane : int32_t { eTreePaneToolbar = 0, eTreePaneTree = 1, eTreePaneOther = 2 };
int32_t TreePaneChildPlace(int32_t child, int32_t toolbarHeight, CIntRect& free, CIntRect& out);
