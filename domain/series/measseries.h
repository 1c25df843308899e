// The measurement series: everything the measurement views need about the node selected in the
// measurement tree. The measurement pane keeps one CMeasurements and calls Load with the record key of
// every selection; for a measurement type the series reads the type, the point that owns it and the
// locations above it, and then every measurement record under the type in chain order.
//
// Entry index: the series gives one entry to every measurement record of the type's chain that is not
// marked removed, can be read and has a kind object, in chain order. That one index addresses the entry
// buffer, the record-position list of the database (MeaRead), the time offsets and the type's
// display-flag bytes; the alarm and warning counters (counters.h), the trend and the report address
// the display-flag bytes by the same index, which is how stored files were written.
//
// Display-flag byte of an entry: bit 0 the check bit the user ticks, bit 1 the measurement is evaluated
// for alerts; a missing byte counts as 3.
//
// The series works on one database, named by its index in the data root's list (the data root is given
// to the constructor; without one there is no database). It owns its structures, the kind cache, the
// time offsets, the channel array, the shown-row names, the entries and the trend block; it never owns
// the database (std::unique_ptr members own what they point at). The views read the public fields
// directly.
//
// Results are int32_t: above 0 success (mostly 1), 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <memory>

#include "domain/database/measdb.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/trendfit.h"
#include "foundation/base/buffer.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"

class CRVXMain;

// --- Flags ---

// Entry flags.
constexpr uint32_t kEntryValid = 0x1;     // dated on or after the type's defined date
constexpr uint32_t kEntrySelected = 0x2;  // selected for showing
// Display-flag bits of a measurement type (one byte per entry).
constexpr uint8_t kDisplayChecked = 0x1;
constexpr uint8_t kDisplayEvaluated = 0x2;
// Series flags (the other bits belong to the views).
constexpr uint32_t kSeriesModified = 0x1;     // set by SelectionReload and SelectionSave
constexpr uint32_t kSeriesCheckFilter = 0x8;  // ShownToEntry / EntryToShown filter by check bits
constexpr uint32_t kSeriesViewToggle = 0x10;  // toggled by the views
constexpr uint32_t kSeriesSingle = 0x2000;    // the series holds at most one measurement

// Sizes.
constexpr int32_t kEntrySize = 12;
constexpr int32_t kGroupPathSize = 1024;
constexpr int32_t kSeriesListMin = 10240;  // least size of the record-position list and the buffers
constexpr int32_t kSeriesSelectMax = 99;   // most spectra selected by setting 124

// Results of CMeasurements::Load (above 0: the number of measurements).
enum enumSeriesLoad : int32_t {
  eLoadEmpty = 0,
  eLoadNoDatabase = -1,
  eLoadUnreadable = -2,
  eLoadWrongId = -3,
  eLoadLocation = -4,
  eLoadDatabaseNode = -5,
  eLoadOtherKind = -6,
  eLoadNoCache = -7,
  eLoadNoCount = -8,
  eLoadNoOffsets = -9,
  eLoadFirstUnreadable = -10,
  eLoadFirstNoKind = -11,
  eLoadNoChannels = -12,
  eLoadNoSelection = -13,
};

// Results of CMeasurements::SelectionSave.
enum enumSelectionSave : int32_t {
  eSaveWritten = 1,  // the changes are stored and the series reloaded
  eSaveNothing = 0,  // nothing changed: nothing written
  eSaveNoDatabase = -1,
  eSavePointRead = -2,   // the point's record cannot be read (removed meanwhile?): nothing written
  eSavePointWrite = -3,  // writing the point failed
  eSaveTypeRead = -4,    // the type's record cannot be read: the point may be written, the type not
  eSaveTypeWrite = -5,   // writing the type failed
  eSaveFlagsMoved = -6,  // the stored display-flag bytes changed in number since the load: the other
                         // changes are stored, the check marks not (they would land on other entries)
  eSaveReload = -7,      // stored, but the reload failed
};

// Results of CMeasurements::TrendPointGet and TrendArraysFill.
constexpr int32_t kTrendPointNone = -1;  // no entry with flags 1 and 2 at that position
constexpr int32_t kTrendPointUnreadable = -2;
constexpr int32_t kTrendPointNoKind = -3;
constexpr int32_t kTrendFillTooManyX = -1;
constexpr int32_t kTrendFillTooManyY = -2;
constexpr int32_t kTrendFillNoEntry = -3;  // an entry or its display-flag byte cannot be reached
constexpr int32_t kTrendFillNoPoint = -4;  // a point cannot be read or stored
constexpr int32_t kTrendFillFlat = -5;     // every point has the same value: no fit

// Results of CMeasurements::RecordRemoveRelations.
constexpr int32_t kRemoveRelationsNoLocation = -1;
constexpr int32_t kRemoveRelationsNoType = -2;
constexpr int32_t kRemoveRelationsOtherKind = -3;
constexpr int32_t kRemoveRelationsParents = -4;
// Results of CMeasurements::LocationChainUpdateRelations.
constexpr int32_t kChainRelationsNotInMemory = -1;
constexpr int32_t kChainRelationsUnreadable = -2;
constexpr int32_t kChainRelationsNotLocation = -4;
constexpr int32_t kChainRelationsWalk = -5;
constexpr int32_t kChainRelationsPosition = -6;
constexpr int32_t kChainRelationsWrite = -7;

// --- Dates and display flags ---

// 1 when the defined date is not after the date (year, then month, then day; equal passes); a defined
// date with a month above 12 or a day above 31 counts as 0000-00-00, which every date passes.
int32_t DateNotAfter(const CDate& defined, const CDate& date);
// The same test on a measurement type's stored defined date.
int32_t DefinedDateReached(const CDate& defined, const CDate& date);
// 1 when byte index of the display flags holds every bit of mask; a byte that does not exist (index
// negative, or not below both the used length and the capacity) counts as 3.
int32_t DisplayFlagTest(const CBuffer& flags, int32_t index, uint8_t mask);
// The live measurement type that owns the measurement chain chainId, read into type with its record id
// into *recordId, for the writers that move its display-flag bytes with the measurements: 1; 0 when no
// record owns the chain, or its owner is removed or not a measurement type.
int32_t ChainTypeGet(CRVXDbMea& db, int32_t chainId, CRVXTreeRecords::PointStruct& type, int32_t* recordId);
// The date a kind object reports for its record (zero when it has none or its month is above 12 or
// its day above 31) and its time (zero when it has none).
void MeaDateTimeGet(CRVXMea* kind, CDate* date, CTime* time);

// --- The entries ---

class CBufferMeasurements : public CBufferUnit {
 public:
  struct structEntry {
    int32_t recordId;
    CDate date;      // as the kind object reports it; zero when invalid
    uint32_t flags;  // kEntryValid, kEntrySelected
  };

  CDateText dateText;  // for the views

  CBufferMeasurements();
  ~CBufferMeasurements() override;

  // Unit 12, capacity n entries, none used (unit 0 when the allocation fails); n below 1 only empties.
  void EntriesReset(int32_t n);
  // Entry i; null outside the used entries.
  structEntry* EntryGet(int32_t i) const;
  // The used entries (0 for unit 0).
  int32_t EntryCount() const;
  // Appends one entry (only when it fits the capacity) with the record id of loc, the kind's date and no
  // flags. The entry; null for a null argument, no unit or no room.
  structEntry* EntryAppend(CRVXMea* kind, const CRecordLocation* loc);
  // Sets flag bit 0 by the defined-date test; returns the test (1 or 0; 0 for a null entry).
  static int32_t EntryDateCheck(structEntry* entry, const CDate& defined);
  // From the last entry to the first: clears bit 1 of every entry, then sets it on the valid ones (all
  // for n below 1, else the last n). The number selected; -1 when an entry cannot be reached.
  int32_t LastSelect(int32_t n);
  // Index of the n-th (from 0) entry whose flags hold every bit of mask; -1 when none or n negative.
  int32_t EntryFind(int32_t n, uint32_t mask) const;
};
static_assert(sizeof(CBufferMeasurements::structEntry) == kEntrySize, "an entry is 12 bytes");

// --- The series ---

class CMeasurements {
 public:
  using LocationStruct = CRVXDbMea::LocationStruct;
  using PointStruct = CRVXDbMea::PointStruct;
  using MeasurementStruct = CRVXDbMea::MeasurementStruct;

  struct structChannel {
    int32_t row = -1;  // the kind's row that is this channel
    double minimum = 0.0;
    double maximum = 0.0;
  };
  struct structChannels {
    int32_t capacity = 0;
    std::unique_ptr<structChannel[]> entries;
    int32_t count = 0;
    int32_t first = -1;   // first selected channel
    int32_t second = -1;  // second selected channel
  };

  // --- Fields (read directly by the views) ---
  int32_t count = 0;                             // measurements of the series (entries 0..count-1)
  int32_t currentIndex = 0;                      // the measurement the views work on
  int32_t valueChannelCount = 0;                 // rows of the current kind with flag bit 0
  int32_t shownRowCount = 0;                     // rows with flag bit 1
  std::unique_ptr<CBufferStrPtr> shownRowNames;  // the names of the rows with flag bit 1
  CStr groupPath{kGroupPathSize};                // the locations above the machine, outermost first, " / "
  CRecordLocation outerLocation;                 // the outermost location reached above the machine
  LocationStruct outer;
  CRecordLocation machineLocation;  // the location above the owning location
  LocationStruct machine;
  CRecordLocation pointLocation;  // the owning location (or the location selected)
  LocationStruct point;
  LocationStruct pointSpare;  // keeps the point's mask settings and lines across a re-read
  CRecordLocation typeLocation;
  PointStruct type;
  PointStruct typeSpare;        // keeps the type's FFT settings block across a re-read
  CRecordLocation meaLocation;  // the current measurement (filled by the reads)
  MeasurementStruct mea;
  PointStruct copyType;  // copy slot: type code 19 while empty
  MeasurementStruct copyMea;
  std::unique_ptr<CRVXMeaManager> kindCache;  // renewed by every load
  // Counts the renewals: a kind object taken from the cache is valid while the count is the same.
  uint32_t kindCacheGeneration = 0;
  // Counts the records read into the current measurement's fields (MeaSelect): what a view loads.
  uint32_t meaSelectCount = 0;
  std::unique_ptr<CBuffer> timeOffsets;  // i32 per entry: seconds from the origin, -1 invalid
  structChannels channels;
  uint32_t flags = 0;
  CDateText dateText;  // for the views
  CTimeText timeText;  // for the views
  CBufferMeasurements entries;
  int32_t validCount = 0;
  int32_t selectedCount = 0;
  CTrendData trend;
  CDate originDate;  // the first valid measurement (or the defined date with time 0)
  CTime originTime;
  CDate lastDate;  // the last valid measurement
  CTime lastTime;
  structRecordKey key;  // of the last Load

  // Everything empty; a new empty kind cache. root: the data root whose database list the key's
  // database index names (not owned; null: no database).
  explicit CMeasurements(CRVXMain* root);
  CMeasurements(const CMeasurements&) = delete;
  CMeasurements& operator=(const CMeasurements&) = delete;
  ~CMeasurements();

  // Counts and current index 0, record locations zeroed, structures cleared, the copy slot emptied;
  // the shown-name list, the channel array, the kind cache and the time offsets freed (pointers null).
  void Reset();
  // The database at the key's index in the data root's list; null without one.
  CRVXDbMea* DatabaseGet() const;
  CRVXMain* RootGet() const { return m_pRoot; }

  // --- Loading ---

  // Loads the node of the key: above 0 the count of measurements; an enumSeriesLoad code otherwise.
  int32_t Load(const structRecordKey* key);
  // Loads the node of the last load again for the view that shows it (after a comment or a property of
  // the node was written): Load's result. When the same type comes back with the same number of
  // measurements, more than one, the multiple selection (kSeriesCheckFilter) and the views' toggle
  // (kSeriesViewToggle) stay as they were and the check and evaluation bits changed in the series and
  // not saved yet are put onto the bytes as read again; otherwise the series is as Load leaves it.
  int32_t Reload();
  // Reads the location that owns the type's chain into the point fields; nothing changes on failure.
  void ParentLocationLoad();
  // Reads the location above the point into the machine fields and the ones above that into the outer
  // fields and the group path. The walk is bounded (a cycle ends it).
  void LocationsLoad();

  // --- Current measurement and copies ---

  // Reads the record of entry i into loc (may be null) and m: 1; 0 outside 0..count-1 or unreadable.
  int32_t MeaRead(int32_t i, CRecordLocation* loc, MeasurementStruct* m);
  // MeaRead into the current measurement's fields (the current index is not changed).
  int32_t MeaSelect(int32_t i);
  int32_t CurrentMeaRead();
  // The kind object of the current measurement (owned by the kind cache); null when unreadable.
  CRVXMea* CurrentMeaKindGet();
  // The current index; -1 outside 0..count-1.
  int32_t CurrentIndexGet() const;
  // Reads the current measurement into the copy slot with the type. 1/0.
  int32_t MeaCopy();
  // Appends the copied measurement to the type's chain when the copied type code is this type's and
  // reloads. Always 0.
  int32_t MeaPaste();
  // Removes the current measurement with its display-flag byte, updates the counters and reloads. 1
  // when the reload gives 0 or more; else 0 (also when the type's display-flag bytes could not be
  // stored).
  int32_t MeaRemove();

  // --- Entries and the check filter ---

  // Sets (on != 0) or clears bit 0 of display-flag byte i: 1; 0 when i is outside 0..count-1 or the
  // type has no such byte (within its capacity).
  int32_t EntryCheckSet(int32_t i, int32_t on);
  // 1 when entry i exists, is selected and its display-flag byte (when there is one) has bit 0.
  int32_t EntryIsShown(int32_t i) const;
  int32_t ShownCount() const;
  // The entry of the n-th shown entry; -2 none. With byFlag and series flag bit 3 clear: the count.
  int32_t ShownToEntry(int32_t n, int32_t byFlag) const;
  // The position of entry i among the shown; -1 negative i; -2 not shown. With byFlag and series flag
  // bit 3 clear: i.
  int32_t EntryToShown(int32_t i, int32_t byFlag) const;

  // --- Channels ---

  // n below 1: count 0, selections -1; otherwise capacity at least n (old entries dropped), count n,
  // selections 0 and -1, entries cleared. 1; 0 when the allocation fails.
  int32_t ChannelArrayReset(int32_t n);
  // The first selected channel for which below 1, else the second.
  int32_t ChannelSelectionGet(int32_t which) const;
  // First selection 0/1: the current kind's selected item 0; 2/3: item 1 (wrapped into its range); the
  // selections become 0 and 1 (2 and 3), each only when the channel count exceeds it.
  void ChannelSelectApply();

  // --- Texts ---

  // Appends "," (text not blank), the type name (not blank) with "," when there are shown rows, then
  // each shown row of the current kind: name ":" value text, " [unit]" when the unit is not blank, ","
  // between rows. Cut to the text's buffer.
  void ValueTitleText(CStr& text, const char* typeName);
  // Appends "Measurement date and time", ":", the current date, " " and time. Cut to the buffer.
  void DateTitleText(CStr& text);

  // --- Time axis ---

  // Signed seconds from the origin to the date and time (limited to the i32 range).
  int32_t SecondsFromOrigin(const CDate& date, const CTime& time) const;
  // The origin (its date only when valid) moved forward by seconds. 1.
  int32_t OriginDateGet(CDate* date, CTime* time, int32_t seconds) const;

  // --- Writing back ---

  // Re-reads the point (keeping its mask settings and lines) and with withType the type (keeping its FFT
  // settings block), then recomputes the type's counters. 1; 0 no database or a step failed.
  int32_t SelectionReload(int32_t withType);
  // Writes back what the views changed since the load (or since SelectionReload re-read the records):
  // of the point its comment, mask settings and mask lines; of the type its comment, alert limits, FFT
  // settings block and the check and evaluation bits of its display-flag bytes. Each record is read as
  // it is now, only the changed fields are replaced and it is written, so counters and display-flag
  // bytes that a transfer, a paste or a removal wrote since stay as they are. After a write the types of
  // the point's chain are recounted and the series is reloaded. An enumSelectionSave result; nothing is
  // written when nothing changed (browsing leaves the file as it was).
  int32_t SelectionSave();

  // --- Trend ---

  // The i-th entry with flags 1 and 2 read into the current measurement: its value of element 0 of row
  // (negative: the row of the first selected channel), date and time. 1; 0 negative i; kTrendPoint*.
  int32_t TrendPointGet(int32_t i, double* value, CDate* date, CTime* time, int32_t row);
  // Fills x, y and sigma from the evaluated entries and fits. 1; 0 no valid measurement; kTrendFill*.
  // The fit's own outcome is in the trend block: its status, and converged (0 for a fit that ended at
  // its step limit without settling).
  int32_t TrendArraysFill();
  // TrendFitLevelInverse on the series' trend block.
  int32_t TrendFitInverse(double* level) const;
  static int32_t TrendAxisRound(double v);

  // --- Alarm and warning counters (counters.cpp) ---

  // Recomputes the counters of one measurement type from its measurements and rewrites its record; the
  // change of its contribution (new minus old) goes to delta. Every pointer must be given; typeId below
  // 0 is taken from typeLoc. owner is the location whose mask lines apply to its spectra. delta; null on
  // failure.
  static int32_t* MeaTypeRelationsCompute(LocationStruct* owner, CRecordLocation* typeLoc, int32_t* delta,
                                          CRVXMeaManager* cache, PointStruct* work, CRecordLocation* locWork,
                                          MeasurementStruct* meaWork, CRVXDbMea* database, int32_t typeId);
  // Recomputes a measurement type (typeId below 0 or this series' type: with the series' own
  // structures; another type: with its own location and work areas, the series left as it is) and adds
  // the change to every location above it; with updateLocation the series' point takes the change too.
  // ParentCountersAdd's result; 0 when the computation failed.
  int32_t RelationsUpdate(int32_t typeId, int32_t updateLocation);
  // Recomputes the live measurement types of a location's own chain (owner: that location) and carries
  // the summed change upward from that chain. 1 when at least one type was recomputed; else 0.
  int32_t MeaTypeChainUpdateRelations(CRVXDbMea* database, int32_t chainId, LocationStruct* owner);
  // Adds delta to every live location above the record up to the database header, each counter kept at
  // 0 or more (the cut change goes on upward). 1 done (also at once for a zero delta, or when an owner
  // is missing); 0 failed (a read or write, or a damaged chain that leads round in a cycle).
  int32_t ParentCountersAdd(CRVXDbMea* database, const CRecordLocation* start, const int32_t* delta);
  // Takes the counters of a location, or the contribution of a measurement type, out of every location
  // above it, before the record is deleted. The record is read when it is not the database's current
  // record. 1 or a kRemoveRelations code.
  int32_t RecordRemoveRelations(const CRecordLocation* loc, CRVXDbMea* database);
  // Sets a location's counters to the sums of its live child locations. 1 or a kChainRelations code.
  int32_t LocationChainUpdateRelations(CRVXDbMea* database, int32_t locationId);

 private:
  CRVXMain* m_pRoot = nullptr;
  // The database of index; null without one.
  CRVXDbMea* DatabaseAt(uint16_t index) const;
  // After a location record was written: the series' point takes its counters when it is that record.
  void PointCountersFollow(CRVXDbMea* database, int32_t recordId, const int32_t* counters);
  // Replaces the kind cache by an empty one: true; false (no cache) when there is no memory.
  bool KindCacheRenew();

  // The fields the views may change, as they were read (SelectionSave writes what differs from them).
  struct structLoaded {
    CStr pointComment;
    CBuffer pointMaskSettings;
    CBuffer pointMaskLines;
    CStr typeComment;
    CBuffer typeAlerts;
    CBuffer typeFlags;
    CBuffer typeFFT;
  };
  structLoaded m_loaded;
  int32_t m_loadedChainCount = -1;  // records of the type's chain at the load
  // Takes the point's fields and (or) the type's as the state read. false: no memory.
  bool LoadedTake(bool withPoint, bool withType);

  // --- The steps of Load ---

  // Reads the record of the key and, for a measurement type, the type: 1; for any other node or a
  // failure the enumSeriesLoad code Load returns (a location is read into the point fields).
  int32_t TypeRead(CRVXDbMea* db, const structRecordKey* recordKey);
  // Sizes the display flags of the type's n measurements, the record-position list, the entries and the
  // time offsets: 1; 0 when the offsets cannot be had.
  int32_t ArraysPrepare(CRVXDbMea* db, int32_t n);
  // Begins the scan of the type's chain and moves it to the first record not marked removed; *n (the
  // chain's count) loses the removed records passed. 1 found; eLoadEmpty when no live record is left;
  // eLoadNoCount or eLoadFirstUnreadable when the scan cannot begin or ends early.
  int32_t FirstLiveRecordFind(CRVXDbMea* db, CRecord::structChainScan* scan, int32_t* n);
  // Reads the scan's current record into the current measurement and its kind object (from the cache)
  // into *kind: 1; eLoadFirstUnreadable when it does not read, eLoadFirstNoKind when it has no kind.
  int32_t MeasurementTake(CRVXDbMea* db, CRVXMea** kind);
  // The row counts, the shown-row names and the channels of the series by the kind of its first
  // measurement: ChannelArrayReset's result.
  int32_t RowsPrepare(CRVXMea* kind);
  // Gives the current measurement its entry, position and offset; a measurement dated on or after the
  // defined date also widens the channels' ranges and moves the last date (the first such one is the
  // origin). A measurement for which one of the arrays has no room gets none of them.
  void EntryTake(CRVXDbMea* db, CRVXMea* kind, int32_t position);
  // The count (what every array holds, at most n), the selection of the last selectN, the series
  // flags, the trend block and the locations above the type: the count, or eLoadNoSelection.
  int32_t LoadFinish(CRVXDbMea* db, int32_t n, int32_t selectN);
  // The selection count of setting 124 for the type code.
  int32_t SelectCountGet(int32_t code) const;
  // Appends the entry, its position and its offset together (all or none). The entry; null.
  CBufferMeasurements::structEntry* EntryAdd(CRVXDbMea* database, CRVXMea* kind, int32_t position);
};
