// The operations behind the bearing catalogue screens, each a whole step on the catalogue file: it is
// opened (kBearingFileName), read or edited and closed again, so that nothing of it stays in memory
// between two steps. A bearing is named by its manufacturer and type (letters compared ignoring case),
// never by its line: lines move when others are removed or the file is sorted. Manufacturers are grouped
// and acted on by one rule: two texts that differ only in letter case are one manufacturer.
//
// The CPLBearings passed in must be closed; it is closed again afterwards. Every edit is whole or not at
// all (a failure leaves the file as it was), and the duplicate check keeps every manufacturer and type
// pair unique ignoring case, so that a key always reaches one bearing.
//
// Results: above 0 done, 0 nothing to do, below 0 an enumCatalogue code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/bearings/bearings.h"
#include "foundation/base/buffer.h"

enum enumCatalogue : int32_t {
  eCatalogueDone = 1,
  eCatalogueNothing = 0,             // no bearing of the manufacturer or no such key
  eCatalogueBusy = -1,               // the CPLBearings passed in is open
  eCatalogueManufacturerBlank = -2,  // the manufacturer is blank
  eCatalogueTypeBlank = -3,          // the bearing type is blank
  eCatalogueOpen = -4,               // the file could not be opened (a missing one is created empty)
  eCatalogueNotFound = -5,           // the bearing named by the key is not in the file
  eCatalogueDuplicate = -6,          // another line holds the manufacturer and type (*line: its index)
  eCatalogueRead = -7,               // the file could not be read
  eCatalogueBuild = -8,              // a line could not be built (too long, or a TAB, CR or LF in a text)
  eCatalogueWrite = -9,              // the file could not be written (it is unchanged)
  eCatalogueWrittenReopen = -10,     // written and in place, but not opened again or its folder not flushed
  eCatalogueAttach = -11,            // the pair could not be added to the bearings set
  eCatalogueMemory = -12,            // memory ran out: the step was stopped, the file closed and left as
                                     // its safe write-back leaves it (as it was, or whole)
};

// One bearing line of the catalogue as the tree shows it.
struct structCatalogueEntry {
  std::string manufacturer;
  std::string type;
  int32_t line = -1;  // index from 0 in the file when it was read
};

// --- Pure functions of the lines read ---

// The manufacturers in order of first appearance, each once (texts equal ignoring case are one), each
// spelled as on its first line.
std::vector<std::string> CatalogueManufacturers(const std::vector<structCatalogueEntry>& entries);
// The bearings of a manufacturer (ignoring case) in file order; none for a blank manufacturer.
std::vector<structCatalogueEntry> CatalogueManufacturerBearings(
    const std::vector<structCatalogueEntry>& entries, const char* manufacturer);
// What a bearing item shows: "type / line".
std::string CatalogueBearingItemText(const structCatalogueEntry& entry);
// What a manufacturer item shows: the manufacturer as spelled on its first line.
std::string CatalogueManufacturerItemText(const std::string& manufacturer);
// 1 when the two texts name one manufacturer (or type): whole texts equal ignoring case; a null or blank
// text names nothing.
int32_t CatalogueNameEqual(const char* a, const char* b);

// --- Steps on the file ---

// Reads every bearing line (lines that are no bearing are left out but counted). A missing file is
// created empty. eCatalogueDone, eCatalogueBusy, eCatalogueOpen, eCatalogueRead (entries then
// holds the lines read so far).
int32_t CatalogueEntriesRead(CPLBearings& catalogue, std::vector<structCatalogueEntry>* entries);
// Sorts the lines of the file (CFile::LinesSort; a file in order is not rewritten; a missing file is
// created empty). eCatalogueDone, eCatalogueBusy, eCatalogueOpen, eCatalogueWrite.
int32_t CatalogueSort(CPLBearings& catalogue);
// Reads the bearing named by key's manufacturer and type into bearing (texts as in the file and the
// four values). The index of its line + 1; eCatalogueNothing when there is none; eCatalogueBusy,
// eCatalogueOpen, eCatalogueRead.
int32_t CatalogueBearingRead(CPLBearings& catalogue, const CPLBearings::CRecordBearing& key,
                             CPLBearings::CRecordBearing* bearing);
// Appends a new bearing unless its manufacturer and type are already in the file. *line (may be null):
// the new line's index, or the existing line's index on eCatalogueDuplicate. eCatalogueDone; blank,
// busy, open, duplicate, read, build and write codes.
int32_t CatalogueBearingNew(CPLBearings& catalogue, const CPLBearings::CRecordBearing& bearing,
                            int32_t* line);
// Rewrites the bearing named by key with bearing's texts and values; refused when another line holds
// bearing's manufacturer and type. *line as for CatalogueBearingNew. eCatalogueDone; eCatalogueNotFound
// when the key is gone; blank, busy, open, duplicate, read, build and write codes.
int32_t CatalogueBearingSave(CPLBearings& catalogue, const CPLBearings::CRecordBearing& key,
                             const CPLBearings::CRecordBearing& bearing, int32_t* line);
// Removes the line of the bearing named by key. eCatalogueDone; eCatalogueNothing when it is not there;
// busy, open, read and write codes.
int32_t CatalogueBearingRemove(CPLBearings& catalogue, const CPLBearings::CRecordBearing& key);
// Removes every bearing of the manufacturer in one pass and one write. The bearings removed (0 none:
// the file is not touched); busy, blank, open, read and write codes.
int32_t CatalogueManufacturerRemove(CPLBearings& catalogue, const char* manufacturer);
// Gives every bearing of the old manufacturer the new name, in one pass written as one replacement of
// the file. Refused with eCatalogueDuplicate (*line: the index of the other manufacturer's line) when a
// renamed bearing would meet a bearing of the same type already under the new name. The bearings
// renamed (0 none); blank (new name), busy, open, duplicate, read, build and write codes.
int32_t CatalogueManufacturerRename(CPLBearings& catalogue, const char* manufacturerOld,
                                    const char* manufacturerNew, int32_t* line);
// Adds the bearing named by key to a location's bearings set (pairs of manufacturer and type, spelled as
// in the catalogue) unless it is there already (ignoring case). eCatalogueDone; eCatalogueNotFound;
// busy, open, read and attach codes. The catalogue file is not changed.
int32_t CatalogueBearingAttach(CPLBearings& catalogue, const CPLBearings::CRecordBearing& key,
                               CBufferItems* bearings);
