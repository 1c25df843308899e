#include "domain/bearings/catalogue.h"

#include <cstdio>
#include <new>

#include "foundation/base/text.h"

namespace {

using Bearing = CPLBearings::CRecordBearing;

const char* TextOf(const CStr& s) {
  return s.text ? s.text : "";
}

// Opens the catalogue for a step (as a stream, or with memory 1 as a memory image): eCatalogueDone,
// eCatalogueBusy or eCatalogueOpen.
int32_t CatalogueOpen(CPLBearings& catalogue, int32_t memory = 0) {
  if (catalogue.OpenIs()) return eCatalogueBusy;
  const int32_t mode = memory ? eFileModeReadWrite | eFileModeMemory : eFileModeReadWrite;
  const int32_t opened = catalogue.FileOpen(kBearingFileName, mode);
  if (opened != eFileOpened && opened != eFileOpenedEmpty) return eCatalogueOpen;
  return eCatalogueDone;
}

// Closes the catalogue and passes the step's result on.
int32_t CatalogueClose(CPLBearings& catalogue, int32_t result) {
  // Every write of a step was flushed (an image written back and its changes cleared) before: the close
  // has nothing left to write.
  (void)catalogue.FileClose();
  return result;
}

// Index of the first line (other than skipLine) whose bearing has the manufacturer and type of key, in
// *found (-1 none). eCatalogueDone or eCatalogueRead.
int32_t PairLineFind(CPLBearings& catalogue, const Bearing& key, int32_t skipLine, int32_t* found) {
  *found = -1;
  if (catalogue.PositionSet(0) != 0) return eCatalogueRead;
  Bearing bearing;
  for (int32_t index = 0; index < INT32_MAX; ++index) {
    const int32_t r = catalogue.RecordRead(&bearing, -1);
    if (r == eReadNoLine) return eCatalogueDone;
    if (r < 1) return eCatalogueRead;  // error path: a line could not be read
    if (r != eReadBearing || index == skipLine) continue;
    if (CatalogueNameEqual(TextOf(bearing.manufacturer), TextOf(key.manufacturer)) &&
        CatalogueNameEqual(TextOf(bearing.type), TextOf(key.type))) {
      *found = index;
      return eCatalogueDone;
    }
  }
  return eCatalogueDone;
}

// The line index of the bearing named by key (RecordFind), -1 none; eCatalogueRead below -1.
int32_t KeyLineFind(CPLBearings& catalogue, const Bearing& key) {
  Bearing probe;
  probe.manufacturer.TextSet(TextOf(key.manufacturer), -1);
  probe.type.TextSet(TextOf(key.type), -1);
  const int32_t number = catalogue.RecordFind(&probe, 0);
  if (number < 0) return -2;  // error path: the file could not be read
  return number - 1;
}

// Writes the bearing as line n (n < 0: a new last line), stores its index in *line and closes the file:
// the step's result.
int32_t BearingWrite(CPLBearings& catalogue, const Bearing& bearing, int32_t n, int32_t* line) {
  const int32_t r = catalogue.RecordReplace(const_cast<Bearing*>(&bearing), n);
  if (r >= 0 && line) *line = r;
  if (r >= 0) return CatalogueClose(catalogue, eCatalogueDone);
  if (r == eReplaceBuild) return CatalogueClose(catalogue, eCatalogueBuild);
  if (r == eReplaceNoMemory) return CatalogueClose(catalogue, eCatalogueMemory);
  if (r == eReplaceReopen || r == eReplaceSeek) return CatalogueClose(catalogue, eCatalogueWrittenReopen);
  if (r == eReplaceEnd || r == eReplaceRewind || r == eReplaceFewLines || r == eReplaceNoLine) {
    return CatalogueClose(catalogue, eCatalogueRead);
  }
  return CatalogueClose(catalogue, eCatalogueWrite);
}

// The checks before a bearing is written: not blank, then the file opened. eCatalogueDone or the code.
int32_t BearingEditOpen(CPLBearings& catalogue, const Bearing& bearing, int32_t* line) {
  if (line) *line = -1;
  if (bearing.manufacturer.TextIsBlank()) return eCatalogueManufacturerBlank;
  if (bearing.type.TextIsBlank()) return eCatalogueTypeBlank;
  return CatalogueOpen(catalogue);
}

int32_t RewriteResult(int32_t r) {
  if (r >= 0) return r;
  switch (r) {
    case eRewriteBuild:
      return eCatalogueBuild;
    case eRewriteReopen:
    case eRewriteSeek:
      return eCatalogueWrittenReopen;
    case eRewriteWrite:
      return eCatalogueWrite;
    default:
      return eCatalogueRead;
  }
}

// Rewrites the memory image the catalogue was opened as, writes it back once and closes the file: the
// step's result. A failed write-back leaves the file as it was (the image's changes are dropped).
int32_t ImageRewrite(CPLBearings& catalogue, CPLBearings::CActionRewrite* action) {
  int32_t r = RewriteResult(catalogue.RecordsRewrite(action));
  if (r > 0) {
    const int32_t flushed = catalogue.MemoryImageFlush();
    if (flushed == eWriteBackReopenFailed || flushed == eWriteBackNotDurable) {
      r = eCatalogueWrittenReopen;
    } else if (flushed != eWriteBackDone) {
      r = eCatalogueWrite;
    }
  }
  catalogue.ChangeCountSet(0);  // nothing is left to write at the close
  return CatalogueClose(catalogue, r);
}

// Drops every bearing of one manufacturer.
class CRewriteRemove : public CPLBearings::CActionRewrite {
 public:
  explicit CRewriteRemove(const char* manufacturer) : m_manufacturer(manufacturer) {}
  int32_t Action(Bearing& bearing, int32_t isBearing, int32_t) override {
    if (isBearing && CatalogueNameEqual(TextOf(bearing.manufacturer), m_manufacturer)) return eRewriteDrop;
    return eRewriteKeep;
  }

 private:
  const char* m_manufacturer;
};

// Renames every bearing of one manufacturer.
class CRewriteRename : public CPLBearings::CActionRewrite {
 public:
  CRewriteRename(const char* from, const char* to) : m_from(from), m_to(to) {}
  int32_t Action(Bearing& bearing, int32_t isBearing, int32_t) override {
    if (!isBearing || !CatalogueNameEqual(TextOf(bearing.manufacturer), m_from)) return eRewriteKeep;
    bearing.manufacturer.TextSet(m_to, -1);
    return eRewriteLine;
  }

 private:
  const char* m_from;
  const char* m_to;
};

}  // namespace

// --- Pure functions ---

int32_t CatalogueNameEqual(const char* a, const char* b) {
  if (TextIsBlank(a) || TextIsBlank(b)) return 0;
  return TextCompare(a, b, kCompareIgnoreCase, -1) ? 1 : 0;
}

std::vector<std::string> CatalogueManufacturers(const std::vector<structCatalogueEntry>& entries) {
  std::vector<std::string> names;
  for (const structCatalogueEntry& entry : entries) {
    if (TextIsBlank(entry.manufacturer.c_str())) continue;
    int32_t known = 0;
    for (const std::string& name : names) {
      if (CatalogueNameEqual(name.c_str(), entry.manufacturer.c_str())) {
        known = 1;
        break;
      }
    }
    if (!known) names.push_back(entry.manufacturer);
  }
  return names;
}

std::vector<structCatalogueEntry> CatalogueManufacturerBearings(
    const std::vector<structCatalogueEntry>& entries, const char* manufacturer) {
  std::vector<structCatalogueEntry> bearings;
  for (const structCatalogueEntry& entry : entries) {
    if (CatalogueNameEqual(entry.manufacturer.c_str(), manufacturer)) bearings.push_back(entry);
  }
  return bearings;
}

std::string CatalogueBearingItemText(const structCatalogueEntry& entry) {
  char number[16];
  snprintf(number, sizeof number, "%li", static_cast<long>(entry.line));
  return entry.type + " / " + number;
}

std::string CatalogueManufacturerItemText(const std::string& manufacturer) {
  return manufacturer;
}

// --- Steps on the file ---

namespace {

int32_t CatalogueEntriesReadStep(CPLBearings& catalogue, std::vector<structCatalogueEntry>* entries) {
  if (entries) entries->clear();
  const int32_t opened = CatalogueOpen(catalogue);
  if (opened != eCatalogueDone) return opened;
  Bearing bearing;
  for (int32_t index = 0; index < INT32_MAX; ++index) {
    const int32_t r = catalogue.RecordRead(&bearing, -1);
    if (r == eReadNoLine) break;
    if (r < 1) return CatalogueClose(catalogue, eCatalogueRead);  // error path: a line could not be read
    if (r != eReadBearing || !entries) continue;
    structCatalogueEntry entry;
    entry.manufacturer = TextOf(bearing.manufacturer);
    entry.type = TextOf(bearing.type);
    entry.line = index;
    entries->push_back(entry);
  }
  return CatalogueClose(catalogue, eCatalogueDone);
}

int32_t CatalogueSortStep(CPLBearings& catalogue) {
  const int32_t opened = CatalogueOpen(catalogue);
  if (opened != eCatalogueDone) return opened;
  CFile::CSortBuffer lines;
  const int32_t r = catalogue.LinesSort(lines);
  return CatalogueClose(catalogue, r == eSortDone ? eCatalogueDone : eCatalogueWrite);
}

int32_t CatalogueBearingReadStep(CPLBearings& catalogue, const Bearing& key, Bearing* bearing) {
  const int32_t opened = CatalogueOpen(catalogue);
  if (opened != eCatalogueDone) return opened;
  const int32_t line = KeyLineFind(catalogue, key);
  if (line < -1) return CatalogueClose(catalogue, eCatalogueRead);
  if (line < 0) return CatalogueClose(catalogue, eCatalogueNothing);
  if (bearing && catalogue.RecordRead(bearing, line) != eReadBearing) {
    return CatalogueClose(catalogue, eCatalogueRead);  // error path: the line found cannot be read again
  }
  return CatalogueClose(catalogue, line + 1);
}

int32_t CatalogueBearingNewStep(CPLBearings& catalogue, const Bearing& bearing, int32_t* line) {
  const int32_t opened = BearingEditOpen(catalogue, bearing, line);
  if (opened != eCatalogueDone) return opened;
  const int32_t existing = KeyLineFind(catalogue, bearing);
  if (existing < -1) return CatalogueClose(catalogue, eCatalogueRead);
  if (existing >= 0) {
    if (line) *line = existing;
    return CatalogueClose(catalogue, eCatalogueDuplicate);
  }
  return BearingWrite(catalogue, bearing, -1, line);
}

int32_t CatalogueBearingSaveStep(CPLBearings& catalogue, const Bearing& key, const Bearing& bearing,
                                 int32_t* line) {
  const int32_t opened = BearingEditOpen(catalogue, bearing, line);
  if (opened != eCatalogueDone) return opened;
  const int32_t own = KeyLineFind(catalogue, key);
  if (own < -1) return CatalogueClose(catalogue, eCatalogueRead);
  if (own < 0) return CatalogueClose(catalogue, eCatalogueNotFound);
  int32_t other = -1;
  if (PairLineFind(catalogue, bearing, own, &other) != eCatalogueDone) {
    return CatalogueClose(catalogue, eCatalogueRead);
  }
  if (other >= 0) {
    if (line) *line = other;
    return CatalogueClose(catalogue, eCatalogueDuplicate);
  }
  return BearingWrite(catalogue, bearing, own, line);
}

int32_t CatalogueBearingRemoveStep(CPLBearings& catalogue, const Bearing& key) {
  const int32_t opened = CatalogueOpen(catalogue);
  if (opened != eCatalogueDone) return opened;
  const int32_t own = KeyLineFind(catalogue, key);
  if (own < -1) return CatalogueClose(catalogue, eCatalogueRead);
  if (own < 0) return CatalogueClose(catalogue, eCatalogueNothing);
  const int32_t r = catalogue.RecordRemove(own);
  if (r == eRemoveDone) return CatalogueClose(catalogue, eCatalogueDone);
  if (r == eRemoveSeekBack) return CatalogueClose(catalogue, eCatalogueWrittenReopen);
  return CatalogueClose(catalogue, eCatalogueWrite);
}

int32_t CatalogueManufacturerRemoveStep(CPLBearings& catalogue, const char* manufacturer) {
  if (catalogue.OpenIs()) return eCatalogueBusy;
  if (TextIsBlank(manufacturer)) return eCatalogueManufacturerBlank;
  const int32_t opened = CatalogueOpen(catalogue, 1);
  if (opened != eCatalogueDone) return opened;
  CRewriteRemove remove(manufacturer);
  return ImageRewrite(catalogue, &remove);
}

int32_t CatalogueManufacturerRenameStep(CPLBearings& catalogue, const char* manufacturerOld,
                                        const char* manufacturerNew, int32_t* line) {
  if (line) *line = -1;
  if (catalogue.OpenIs()) return eCatalogueBusy;
  if (TextIsBlank(manufacturerNew)) return eCatalogueManufacturerBlank;
  if (TextIsBlank(manufacturerOld)) return eCatalogueNothing;
  const int32_t opened = CatalogueOpen(catalogue, 1);
  if (opened != eCatalogueDone) return opened;
  // A renamed bearing must not meet a bearing of the same type already under the new name (unless that
  // one is renamed too, as when only the letter case of the name changes).
  if (!CatalogueNameEqual(manufacturerOld, manufacturerNew)) {
    std::vector<std::string> renamed;
    std::vector<structCatalogueEntry> staying;
    if (catalogue.PositionSet(0) != 0) return CatalogueClose(catalogue, eCatalogueRead);
    Bearing bearing;
    for (int32_t index = 0; index < INT32_MAX; ++index) {
      const int32_t r = catalogue.RecordRead(&bearing, -1);
      if (r == eReadNoLine) break;
      if (r < 1) return CatalogueClose(catalogue, eCatalogueRead);  // error path: a line could not be read
      if (r != eReadBearing) continue;
      if (CatalogueNameEqual(TextOf(bearing.manufacturer), manufacturerOld)) {
        renamed.push_back(TextOf(bearing.type));
      } else if (CatalogueNameEqual(TextOf(bearing.manufacturer), manufacturerNew)) {
        staying.push_back(structCatalogueEntry{TextOf(bearing.manufacturer), TextOf(bearing.type), index});
      }
    }
    for (const structCatalogueEntry& entry : staying) {
      for (const std::string& type : renamed) {
        if (!CatalogueNameEqual(type.c_str(), entry.type.c_str())) continue;
        if (line) *line = entry.line;
        return CatalogueClose(catalogue, eCatalogueDuplicate);
      }
    }
  }
  CRewriteRename rename(manufacturerOld, manufacturerNew);
  return ImageRewrite(catalogue, &rename);
}

// Runs a step on the file. A failed allocation in it (a standard container's growth) stops it: what
// it changed in a memory image is dropped, the file it opened is closed, and eCatalogueMemory answered.
template <class TStep>
int32_t CatalogueGuarded(CPLBearings& catalogue, TStep step) {
  const bool wasOpen = catalogue.OpenIs() != 0;
  try {
    return step();
  } catch (const std::bad_alloc&) {
  }
  if (!wasOpen && catalogue.OpenIs()) {
    catalogue.ChangeCountSet(0);
    (void)catalogue.FileClose();
  }
  return eCatalogueMemory;
}

}  // namespace

int32_t CatalogueEntriesRead(CPLBearings& catalogue, std::vector<structCatalogueEntry>* entries) {
  return CatalogueGuarded(catalogue, [&]() { return CatalogueEntriesReadStep(catalogue, entries); });
}

int32_t CatalogueSort(CPLBearings& catalogue) {
  return CatalogueGuarded(catalogue, [&]() { return CatalogueSortStep(catalogue); });
}

int32_t CatalogueBearingRead(CPLBearings& catalogue, const Bearing& key, Bearing* bearing) {
  return CatalogueGuarded(catalogue, [&]() { return CatalogueBearingReadStep(catalogue, key, bearing); });
}

int32_t CatalogueBearingNew(CPLBearings& catalogue, const Bearing& bearing, int32_t* line) {
  return CatalogueGuarded(catalogue, [&]() { return CatalogueBearingNewStep(catalogue, bearing, line); });
}

int32_t CatalogueBearingSave(CPLBearings& catalogue, const Bearing& key, const Bearing& bearing,
                             int32_t* line) {
  return CatalogueGuarded(catalogue,
                          [&]() { return CatalogueBearingSaveStep(catalogue, key, bearing, line); });
}

int32_t CatalogueBearingRemove(CPLBearings& catalogue, const Bearing& key) {
  return CatalogueGuarded(catalogue, [&]() { return CatalogueBearingRemoveStep(catalogue, key); });
}

int32_t CatalogueManufacturerRemove(CPLBearings& catalogue, const char* manufacturer) {
  return CatalogueGuarded(catalogue,
                          [&]() { return CatalogueManufacturerRemoveStep(catalogue, manufacturer); });
}

int32_t CatalogueManufacturerRename(CPLBearings& catalogue, const char* manufacturerOld,
                                    const char* manufacturerNew, int32_t* line) {
  return CatalogueGuarded(catalogue, [&]() {
    return CatalogueManufacturerRenameStep(catalogue, manufacturerOld, manufacturerNew, line);
  });
}

int32_t CatalogueBearingAttach(CPLBearings& catalogue, const Bearing& key, CBufferItems* bearings) {
  Bearing found;
  const int32_t r = CatalogueBearingRead(catalogue, key, &found);
  if (r == eCatalogueNothing) return eCatalogueNotFound;
  if (r < 0) return r;
  if (CPLBearings::BearingPairAttach(bearings, TextOf(found.manufacturer), TextOf(found.type)) < 0) {
    return eCatalogueAttach;
  }
  return eCatalogueDone;
}
