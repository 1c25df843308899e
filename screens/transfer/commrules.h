// The rules of the data transfer screens' settings tables that need no window: which rows are shown in
// which read mode, which cells may be edited, what the value cell of the read mode says, and when the
// transfer buttons are offered. The tables of commscreens.h draw and edit by these.
#pragma once

#include <cstdint>

#include "device/job/readmode.h"
#include "foundation/base/str.h"

// Rows of the measurement read table (caption in column 0, value in column 1).
enum enumMeaRow : int32_t {
  eMeaRowTarget = 0,  // "Save in database": the node selected in the measurement tree
  eMeaRowMode = 1,    // "Measurement transferred": the read mode, with its file
  eMeaRowPort = 2,    // "Port COM"
  eMeaRowDevice = 3,  // "Device"
  eMeaRowCount = 4,
};
// Rows of the route table.
enum enumRouteRow : int32_t {
  eRouteRowLocation = 0,  // "Location in routes database": the node selected in the route tree
  eRouteRowPort = 1,      // "Port COM"
  eRouteRowDevice = 2,    // "Device"
  eRouteRowCount = 3,
};
// The column of the values.
constexpr int32_t kColumnValue = 1;
// Ports offered by the port lists: COM1 to COM8.
constexpr int32_t kPortCount = 8;

// What a tree's selected node is to the transfer screens.
enum enumNodeTarget : int32_t {
  eTargetNone = 0,      // nothing selected
  eTargetDatabase = 1,  // the database's own item
  eTargetGroup = 2,     // a location of level Group
  eTargetOther = 3,     // a machine, a point, a measurement type or a measurement
};
// The target of a node of that data kind (eDataDatabase, eDataLocation, ...) and location level; with
// selected 0: eTargetNone.
int32_t NodeTargetGet(int32_t selected, int32_t kind, int32_t level);
// Whether a location cell shows the node's path: the database's item and groups, 1; otherwise 0.
int32_t TargetPathShown(int32_t target);

// 1 when the measurement table shows the row in the read mode: mode 2 hides the target row (the file is
// the target), modes 3 and 4 hide the port and the device (no collector takes part).
int32_t MeaRowShown(int32_t row, int32_t readMode);
// Which value cells may be edited: the read mode unless the view flags fix it to a file (readFixed),
// and the port; nothing else (the target and the device are shown only).
int32_t MeaCellEditable(int32_t row, int32_t column, int32_t readFixed);
// Only the port of the route table is edited.
int32_t RouteCellEditable(int32_t row, int32_t column);

// The read mode's value cell: the mode's name, for mode 2 followed by " " and the export file, for modes
// 3 and 4 by " " and the transfer buffer (a blank path adds nothing). Returns the text.
const char* MeaModeCellText(const char* modeName, int32_t readMode, const char* exportPath,
                            const char* bufferPath, CStr& text);

// "Read measurements" is decided from what the user sees: reading into a file (mode 2) needs no node,
// the file is asked for when the button is pressed, so the button is offered whatever the tree shows;
// the other modes read into (or from a file into) the node of the shown "Save in database" row, so the
// button is offered only while that row names a database or a group. 1 offered, 0 not.
int32_t MeaReadEnabled(int32_t readMode, int32_t target);
// "Write routes" (and "Read routes") are offered where the route cell shows a path: on a group (the
// machines below it) and on the database node (the machines of every group). 1 offered, 0 not.
int32_t RouteTransferEnabled(int32_t target);
