/*
 * Turns the record a database currently stands on into the caption, flags and pictures of a tree
 * item. TreeItemBuild branches on that record's data kind, reads the record into the caller's
 * buffers, passes it to the matching caption function and picks rows of the picture table, which
 * Picture resolves to image indexes at the end. The caller has to position the database first,
 * because the key serves the copy mark alone. Nothing is kept between calls.
 */
#include "screens/base/treecaption.h"

#include "domain/database/meatypes.h"

// Indexed by enumTreePicture, so the order must follow that enum. The nulls fall on rows 0, 6 and
// 11: no picture, no flag and no overlay.
const char* const g_TreePictureNames[eTreePicCount] = {
    nullptr,     "Tree",    "Group",      "Data",          "GroupMachine", "GroupPoint",       nullptr,
    "FlagGreen", "FlagRed", "FlagYellow", "FlagRedYellow", nullptr,        "MarkCopyMiniBlue",
};

// The filled mark is needed besides the key, since a key left behind in an emptied buffer would
// still match. The tree counts too: the same record in the other tree is another node.
int32_t NodeKeyInCopyBuffer(const structNodeKey& key, const CRVXMain::structCopyBuffer& buffer) {
  return buffer.filled && buffer.key.database == key.database && buffer.key.kind == key.tree &&
                 buffer.key.recordId == key.recordId
             ? 1
             : 0;
}

int32_t TreeFlagPicture(const int32_t* counters, int32_t isLocation) {
  if (!counters) return eTreePicNoFlag;
  const int32_t a = counters[0];
  const int32_t w = counters[1];
  // Both must be negative here. With (-1, 0) this test and the next fail, and a <= 0 then gives
  // yellow.
  if (a < 0 && w < 0) return eTreePicNoFlag;
  if (a == 0 && w == 0) return eTreePicFlagGreen;
  if (a <= 0) return eTreePicFlagYellow;
  if (w <= 0) return eTreePicFlagRed;
  return isLocation ? eTreePicFlagRedYellow : eTreePicFlagRed;
}

namespace {

void CountersAppend(CStr& text, const int32_t* counters) {
  text.FormatAppend(" (%li,%li,%li)", static_cast<long>(counters[0]), static_cast<long>(counters[1]),
                    static_cast<long>(counters[2]));
}

// The image index of a row of the picture table; -1 without table or for a row out of range.
int32_t Picture(const int32_t* pictures, int32_t row) {
  // The table must have eTreePicCount entries, as its length cannot be checked here.
  return pictures && row >= 0 && row < eTreePicCount ? pictures[row] : kTreeItemNoImage;
}

}  // namespace

const char* TreeLocationCaption(const CRVXDbMea::LocationStruct& location, uint32_t display, CStr& text) {
  const bool cut = location.level == eLevelMachine || location.level == eLevelPoint;
  text.TextCopy(location.name.text, cut ? kTreeNameShown : -1);
  if (!location.signature.TextIsBlank()) text.FormatAppend(":%s", location.signature.text);
  if (!(display & eTreeNoCounters)) CountersAppend(text, location.relations);
  return text.text ? text.text : "";
}

const char* TreePointCaption(const CRecord& record, const CRVXDbMea::PointStruct& point, uint32_t display,
                             CStr& text) {
  // All later steps append, so the caption of a reused buffer has to go first.
  text.TextCopy("");
  if (display & eTreeTypeOwnName) text.FormatAppend("%s ", point.name.text ? point.name.text : "");
  CRVXDbMea::PointTypeNameAppend(record, text);
  if (!text.TextIsBlank()) text.TextAppendInPlace(" ");
  CRVXDbMea::PointStruct::ParamsText(&point, text);
  if (!(display & eTreeNoCounters)) CountersAppend(text, point.relations);
  return text.text ? text.text : "";
}

const char* TreeDatabaseCaption(const CRVXDbMea& database, CStr& text) {
  const char* title = database.PropertyValueGet();
  if (!TextIsBlank(title)) {
    text.TextCopy(title);
  } else {
    text.TextCopy(database.databaseFile.FileNameGet());
  }
  return text.text ? text.text : "";
}

int32_t TreeItemBuild(CTreeItem& item, CRVXDbMea& database, const structNodeKey& key, uint32_t display,
                      const int32_t* pictures, const CRVXMain::structCopyBuffer* copy,
                      CRVXDbMea::LocationStruct& location, CRVXDbMea::PointStruct& point) {
  int32_t picture = eTreePicNone;
  int32_t flag = eTreePicNoFlag;
  // An item copied from another may hold a buffer of its old text's length only.
  if (item.text.size < kTreeItemTextSize) item.text.SizeSet(kTreeItemTextSize);
  switch (database.location.dataKind) {
    case eDataDatabase:
      TreeDatabaseCaption(database, item.text);
      item.flags = kTreeItemHasChildren | kTreeItemBold;
      picture = eTreePicDatabase;
      break;
    case eDataLocation:
      // Leaving before the caption, flags and images are set keeps the item as it was; its text
      // buffer may have grown.
      if (database.LocationRead(location) < 1) return eItemUnchanged;
      TreeLocationCaption(location, display, item.text);
      item.flags = kTreeItemHasChildren;
      picture = location.level == eLevelGroup     ? eTreePicGroup
                : location.level == eLevelMachine ? eTreePicMachine
                : location.level == eLevelPoint   ? eTreePicPoint
                                                  : eTreePicNone;
      // Counters (0,2,9) give the yellow row 9, and the state image becomes pictures[9].
      flag = TreeFlagPicture(location.relations, 1);
      break;
    case eDataPoint:
      if (database.PointRead(point) < 1) return eItemUnchanged;
      TreePointCaption(database, point, display, item.text);
      item.flags = 0;
      picture = eTreePicType;
      flag = TreeFlagPicture(point.relations, 0);
      break;
    default:
      return eItemUnchanged;
  }
  item.image = Picture(pictures, picture);
  item.selectedImage = item.image;
  item.stateImage = (display & eTreeNoFlags) ? kTreeItemNoImage : Picture(pictures, flag);
  // A tree without a copy buffer passes null and gets no overlay.
  item.overlayImage =
      copy && NodeKeyInCopyBuffer(key, *copy) ? Picture(pictures, eTreePicCopyMark) : kTreeItemNoImage;
  return eItemBuilt;
}
