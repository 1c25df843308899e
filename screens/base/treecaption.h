// What the measurement tree and the route tree show for a record: the caption of an item (database
// title, location name with its signature and counters, measurement type with its parameters), its
// pictures (the location level, the alarm and warning flag, the copy mark) and the key that ties the
// item to its record. The trees (meadata.h) fill their items through TreeItemBuild; the rules need no
// window.
#pragma once

#include <cstdint>

#include "device/job/transferhost.h"
#include "domain/database/measdb.h"
#include "domain/dataroot/dataroot.h"
#include "foundation/base/str.h"
#include "toolkit/controls/treeitem.h"

// The node key (structNodeKey) and the tree kinds (enumTreeKind) are the transfers'
// (device/job/transferhost.h): the key is the data of every tree item.

// 1 when the copy buffer holds a node and its key is this one (database, tree, record id); else 0.
int32_t NodeKeyInCopyBuffer(const structNodeKey& key, const CRVXMain::structCopyBuffer& buffer);

// Display flags of a tree.
enum enumTreeDisplay : uint32_t {
  eTreeNoCounters = 0x1,   // no " (a,w,n)" behind the captions
  eTreeNoFlags = 0x2,      // no alarm and warning flags
  eTreeTypeOwnName = 0x4,  // a measurement type's own name before its type name
  eTreeRoute = 0x8,        // the route tree
};
constexpr uint32_t kTreeDisplayMeasurements = eTreeNoCounters;
constexpr uint32_t kTreeDisplayRoutes = eTreeNoCounters | eTreeRoute;

// Rows of a tree's picture table: each row holds an index into the tree's image lists (-1 none).
enum enumTreePicture : int32_t {
  eTreePicNone = 0,
  eTreePicDatabase = 1,
  eTreePicGroup = 2,
  eTreePicType = 3,
  eTreePicMachine = 4,
  eTreePicPoint = 5,
  eTreePicNoFlag = 6,
  eTreePicFlagGreen = 7,       // state list: no alarm, no warning
  eTreePicFlagRed = 8,         // alarm
  eTreePicFlagYellow = 9,      // warning
  eTreePicFlagRedYellow = 10,  // alarm and warning (locations only)
  eTreePicNoOverlay = 11,
  eTreePicCopyMark = 12,  // overlay: the node held in the copy buffer
  eTreePicCount = 13,
};
// The picture file of each row under "Resources\16x15-16" (its mask of the same name in "Mask"); null
// for a row without picture.
extern const char* const g_TreePictureNames[eTreePicCount];

// The flag rule: the state picture of a location (isLocation 1) or a measurement type from its first two
// counters, alarm a and warning w: none (eTreePicNoFlag) without counters or for a < 0 and w < 0; green
// for a = w = 0; yellow for a <= 0 otherwise; red for a > 0 and w <= 0; for a > 0 and w > 0 red and
// yellow for a location, red for a measurement type.
int32_t TreeFlagPicture(const int32_t* counters, int32_t isLocation);

// Shown length of the name of a machine or point.
constexpr int32_t kTreeNameShown = 16;

// Sets the caption of a location: its name (machines and points cut to 16 characters; the record keeps
// them whole), ":" and the signature when it holds more than blanks, and with display bit 0 clear the
// counters " (alarm,warning,measurements)". The text is cut to its buffer. Returns the text.
const char* TreeLocationCaption(const CRVXDbMea::LocationStruct& location, uint32_t display, CStr& text);
// Sets the caption of a measurement type read from the record: with display bit 2 its own name and a
// blank, the name of its type, a blank when the text so far is not blank, its parameter text, and with
// display bit 0 clear its counters. Cut to the buffer. Returns the text.
const char* TreePointCaption(const CRecord& record, const CRVXDbMea::PointStruct& point, uint32_t display,
                             CStr& text);
// The caption of a database: the title in its current property text (the part behind the first 0x01
// 0x01) when it holds more than blanks, else the database's file name. Returns the text.
const char* TreeDatabaseCaption(const CRVXDbMea& database, CStr& text);

// Results of TreeItemBuild.
enum enumItemBuild : int32_t {
  eItemBuilt = 1,
  eItemUnchanged = 0,  // the record could not be read as its kind (or is of another kind): the item is
                       // left as it was
};
// Fills the item from the database's current record as a tree with the display flags and the picture
// table shows it: the caption, the flags (a database has children and is bold, a location has
// children), the picture and its selected picture, the state picture (the flag rule, none with display
// bit 1 or without a flag picture in the table) and the copy mark when the copy buffer holds the key.
// location and point are the tree's reading buffers. An enumItemBuild result.
int32_t TreeItemBuild(CTreeItem& item, CRVXDbMea& database, const structNodeKey& key, uint32_t display,
                      const int32_t* pictures, const CRVXMain::structCopyBuffer* copy,
                      CRVXDbMea::LocationStruct& location, CRVXDbMea::PointStruct& point);
