// Alarm and warning counters on databases built with the engine in a temporary working directory: the
// evaluation of a type, the display-flag index shared with the series, spectra with their own point's
// mask lines, the upkeep above a type (removed ancestors, clamping, cycles), the recounts of chains and
// the removal of a record's share; and random sequences of appends, removals and restores whose
// incremental counters are compared with a recount from scratch.
#include "domain/series/counters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "domain/database/measdbfile_testutil.h"
#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/kinds/fftlines.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "tests/workdir.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;
using Counters = std::vector<int32_t>;

class CRootNoApp : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// A model 613 measurement: 'A' overall values (RMS, P-K, P-P at 17, 21, 25), 'G' a temperature (at
// 10), 'C' a 100-line spectrum of 100 Hz (line i at i + 1 Hz, amplitudes from 27), 'M' the same 100
// amplitudes as a two-channel spectrum (50 lines a channel, line i at 2 (i + 1) Hz).
struct structSample {
  char kind = 'A';
  int32_t day = 1;  // of 2024, counted from January 1
  std::vector<float> values;
};

CDate DayDate(int32_t day) {
  CDate d;
  d.year = 2024;
  d.month = 1;
  d.day = 1;
  d.DaysAdd(day - 1);
  return d;
}

void SampleEncode(const structSample& sample, MeasurementStruct& m) {
  const bool spectrum = sample.kind == 'C' || sample.kind == 'M';
  const size_t size = spectrum ? 427 : (sample.kind == 'G' ? 14 : 29);
  const size_t first = spectrum ? 27 : (sample.kind == 'G' ? 10 : 17);
  std::vector<uint8_t> raw(size, 0);
  const CDate d = DayDate(sample.day);
  raw[4] = meatest::Bcd(0);
  raw[5] = meatest::Bcd(30);
  raw[6] = meatest::Bcd(8);
  raw[7] = meatest::Bcd(d.day - 1);
  raw[8] = meatest::Bcd(d.month - 1);
  raw[9] = meatest::Bcd(d.year - 2000);
  for (size_t k = 0; k < sample.values.size() && first + 4 * k + 4 <= size; ++k) {
    meatest::Float32Put(&raw[first + 4 * k], sample.values[k]);
  }
  m.Clear();
  m.deviceType = eDeviceKind613V50;
  m.deviceKind = static_cast<uint16_t>(sample.kind);
  m.date = d;
  m.raw.BufferReset(static_cast<int32_t>(size), static_cast<int32_t>(size));
  memcpy(m.raw.data, raw.data(), size);
}

structSample Overall(float rms, int32_t day = 10) {
  structSample s;
  s.day = day;
  s.values = {rms, 0.0f, 3 * rms};
  return s;
}
structSample Spectrum(float at20, float at30, int32_t day = 10) {
  structSample s;
  s.kind = 'C';
  s.day = day;
  s.values.assign(100, 0.0f);
  s.values[19] = at20;
  s.values[29] = at30;
  return s;
}

void LimitsPut(PointStruct& p, int32_t channel, double alarm, double warning) {
  double* pair = AlertLimitPairGet(p.AlertLimitsGet(), channel, p.typeCode);
  ASSERT_NE(pair, nullptr);
  pair[0] = alarm;
  pair[1] = warning;
}

// Alarm/warning lines at 20 Hz (alarm 4, warning 2) and at 30 Hz (alarm 6, warning 3), tolerance 0.
void SpectrumLinesPut(PointStruct& p) {
  CFFTAlarmWarning lines;
  const double defs[2][3] = {{20.0, 4.0, 2.0}, {30.0, 6.0, 3.0}};
  for (const auto& d : defs) {
    CFFTAlarmWarning::CLine* line = lines.LineInsert(-1);
    ASSERT_NE(line, nullptr);
    line->frequency = d[0];
    line->alarmLevel = d[1];
    line->warningLevel = d[2];
    line->flags = kFFTLineActive;
  }
  ASSERT_GT(lines.LinesWrite(&p.alertLimits), 0);
  memset(p.FFTBlockGet(), 0, kFFTBlockSize);
}

// A mask line at 20 Hz, masking on, tolerance 0.
void MaskPut(LocationStruct& l) {
  CFFTMask mask;
  CFFTMask::CLine* line = mask.LineInsert(-1);
  ASSERT_NE(line, nullptr);
  line->frequency = 20.0;
  line->flags = kFFTLineActive;
  ASSERT_GT(mask.LinesWrite(&l.maskLines), 0);
  l.maskSettings.BufferReset(kMaskSettingsSize, kMaskSettingsSize);
  l.maskSettings.data[24] = kMaskEnabled;
}

class Counters_ : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp dir;
  std::unique_ptr<CRootNoApp> root{new CRootNoApp()};
  uint16_t index = 0;
  CRVXDbMea* db = nullptr;
  std::unique_ptr<CMeasurements> series;

  void SetUp() override {
    ASSERT_EQ(root->DatabaseAdd("counters.db", -1, &index), eDatabaseAdded);
    db = root->DatabaseGet(index);
    ASSERT_NE(db, nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    series.reset(new CMeasurements(root.get()));
    series->key.database = index;  // the series works on this database before it shows a type
  }
  void TearDown() override {
    series.reset();
    root.reset();
  }

  // A location: its id; its own chain through own.
  int32_t Place(int32_t chain, const char* name, int32_t level, int32_t* own,
                LocationStruct* with = nullptr) {
    LocationStruct l;
    if (with) l = *with;
    l.name.TextSet(name);
    l.level = level;
    db->location.Clear();
    EXPECT_GT(db->LocationWrite(l), 0);
    EXPECT_GT(db->LocationAppend(chain), 0);
    if (own) *own = db->location.ownChainId;
    return db->location.recordId;
  }
  int32_t Type(int32_t chain, PointStruct& p, int32_t* own) {
    db->location.Clear();
    EXPECT_GT(db->PointWrite(p), 0);
    EXPECT_GT(db->PointAppend(chain), 0);
    *own = db->location.ownChainId;
    return db->location.recordId;
  }
  // A velocity type: RMS alarm 5 warning 3, P-P warning 10.
  int32_t Velocity(int32_t chain, int32_t* own, CDate defined = CDate()) {
    PointStruct p;
    p.typeCode = kMeaTypeVelocity;
    p.definedDate = defined;
    LimitsPut(p, 0, 5.0, 3.0);
    LimitsPut(p, 2, 0.0, 10.0);
    return Type(chain, p, own);
  }
  // A velocity type below a point, a machine and a group: the ids, and the type's chain.
  struct structBranch {
    int32_t g, m, p, t, tChain;
  };
  structBranch Branch() {
    structBranch b = {};
    int32_t gChain = 0, mChain = 0, pChain = 0;
    b.g = Place(1, "G", eLevelGroup, &gChain);
    b.m = Place(gChain, "M", eLevelMachine, &mChain);
    b.p = Place(mChain, "P", eLevelPoint, &pChain);
    b.t = Velocity(pChain, &b.tChain);
    return b;
  }
  int32_t Fft(int32_t chain, int32_t* own) {
    PointStruct p;
    p.typeCode = kMeaTypeFFT;
    SpectrumLinesPut(p);
    return Type(chain, p, own);
  }
  // A temperature type: alarm 80, warning 60.
  int32_t Temperature(int32_t chain, int32_t* own) {
    PointStruct p;
    p.typeCode = kMeaTypeTemperature;
    LimitsPut(p, 0, 80.0, 60.0);
    return Type(chain, p, own);
  }
  int32_t Sample(int32_t chain, const structSample& sample) {
    MeasurementStruct m;
    SampleEncode(sample, m);
    db->location.Clear();
    EXPECT_GT(db->MeasurementWrite(m), 0);
    EXPECT_GT(db->MeasurementAppend(chain), 0);
    return db->location.recordId;
  }
  void Removed(int32_t id, bool removed) {
    ASSERT_GT(db->RecordReadFound(id, eSelectRecordId), 0);
    db->location.flags = removed ? (db->location.flags | kRecordFlagRemoved)
                                 : (db->location.flags & static_cast<uint16_t>(~kRecordFlagRemoved));
    ASSERT_GT(db->RecordUpdate(id), 0);
  }
  void FlagsStore(int32_t typeId, const std::vector<uint8_t>& bytes) {
    PointStruct p;
    ASSERT_GT(db->PointGet(typeId, p), 0);
    p.displayFlags.BufferReset(static_cast<int32_t>(bytes.size()) + 1, static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) memcpy(p.displayFlags.data, bytes.data(), bytes.size());
    ASSERT_GT(db->PointUpdate(typeId, p), 0);
  }
  void StoredSet(int32_t id, const Counters& c) {
    LocationStruct l;
    if (db->LocationGet(id, l) > 0) {
      memcpy(l.relations, c.data(), sizeof l.relations);
      ASSERT_GT(db->LocationUpdate(id, l), 0);
      return;
    }
    PointStruct p;
    ASSERT_GT(db->PointGet(id, p), 0);
    memcpy(p.relations, c.data(), sizeof p.relations);
    ASSERT_GT(db->PointUpdate(id, p), 0);
  }
  Counters Stored(int32_t id) {
    LocationStruct l;
    if (db->LocationGet(id, l) > 0) return Counters(l.relations, l.relations + 3);
    PointStruct p;
    if (db->PointGet(id, p) > 0) return Counters(p.relations, p.relations + 3);
    return {};
  }
  CRecordLocation Header(int32_t id) {
    EXPECT_GT(db->RecordReadFound(id, eSelectRecordId), 0);
    return db->location;
  }
  void Show(int32_t typeId) {
    structRecordKey key;
    key.database = index;
    key.recordId = typeId;
    series->Load(&key);
  }
  std::string Image() {
    CBuffer* image = db->databaseFile.MemoryImageGet();
    return image ? std::string(reinterpret_cast<const char*>(image->data), static_cast<size_t>(image->used))
                 : std::string();
  }
};

TEST(CountersShares, ContributionClampAndZero) {
  struct structCase {
    Counters stored, share;
  } cases[] = {
      {{3, 1, 10}, {1, 0, 10}}, {{0, 2, 5}, {0, 1, 5}},   {{0, 0, 4}, {0, 0, 4}},
      {{-2, 1, 3}, {-1, 1, 3}}, {{0, -1, 0}, {0, -1, 0}}, {{2, -1, 1}, {1, 0, 1}},
  };
  for (const auto& c : cases) {
    Counters out(3);
    RelationsContribution(c.stored.data(), out.data());
    EXPECT_EQ(out, c.share);
  }
  Counters counters{0, 2, 3};
  const Counters delta{-1, 0, -5};
  Counters passed(3);
  RelationsAddClamped(counters.data(), delta.data(), passed.data());
  EXPECT_EQ(counters, (Counters{0, 2, 0}));
  EXPECT_EQ(passed, (Counters{0, 0, -3}));
  EXPECT_EQ(RelationsZero(passed.data()), 0);
  const Counters zero{0, 0, 0};
  EXPECT_EQ(RelationsZero(zero.data()), 1);
}

// The j-th row with flag bit 2 is alert channel j, whatever rows stand between.
TEST(CountersShares, AlertRowsAreChannelsInOrder) {
  static CRVXMea::structParam rows[] = {
      {eValueTypeFloat32, 0, 1, kParamSetting, "S", ""},
      {eValueTypeFloat32, 4, 1, kParamResult, "A", ""},
      {eValueTypeFloat32, 8, 1, kParamInternal, "I", ""},
      {eValueTypeFloat32, 12, 1, kParamResult, "B", ""},
  };
  struct structCase {
    int32_t code;
    float values[4];
    int32_t hits;
  } cases[] = {
      {kMeaTypeVelocity, {100, 1, 100, 1}, 0},  // rows without bit 2 never count
      {kMeaTypeVelocity, {0, 5.5f, 0, 0}, kAlertHitAlarm | kAlertHitWarning},
      {kMeaTypeVelocity, {0, 5, 0, 0}, kAlertHitWarning},     // equal to the alarm: no alarm
      {kMeaTypeVelocity, {0, 0, 0, 8.5f}, kAlertHitWarning},  // channel 1: warning 8 only
      {kMeaTypeVelocity, {0, 0, 0, 0.5f}, 0},
      {kMeaTypePhase, {0, 0, 0, 7}, kAlertHitWarning},  // channel 1: reference 0, bands 10 and 5
      {kMeaTypePhase, {0, 0, 0, 12}, kAlertHitAlarm | kAlertHitWarning},
      {kMeaTypePhase, {0, 0, 0, -7}, kAlertHitWarning},
      {kMeaTypePhase, {0, 0, 0, 3}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.values[1]));
    CMeaRecord record;
    record.raw.BufferReset(16, 16);
    for (int k = 0; k < 4; ++k) meatest::Float32Put(record.raw.data + 4 * k, c.values[k]);
    CRVXMea kind(&record, 4, rows);
    uint8_t block[80] = {};
    double limits[10] = {};
    if (c.code == kMeaTypeVelocity) {
      limits[0] = 5.0;  // channel 0 alarm; warning 3
      limits[1] = 3.0;
      limits[2] = 0.0;  // channel 1: alarm not set, warning 8
      limits[3] = 8.0;
    } else {
      limits[4] = 0.0;   // reference of channel 1
      limits[6] = 10.0;  // alarm half-width
      limits[7] = 5.0;   // warning half-width
    }
    for (int k = 0; k < 10; ++k) {
      uint64_t bits;
      memcpy(&bits, &limits[k], 8);
      for (int b = 0; b < 8; ++b) block[8 * k + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    EXPECT_EQ(MeasurementAlertsGet(&kind, block, c.code), c.hits);
  }
  EXPECT_EQ(MeasurementAlertsGet(nullptr, nullptr, 1), 0);
}

// Ten measurements, three beyond the alarm limit, one beyond the warning only: (3, 1, 10), and (1, 0, 10)
// to every location above; recomputing unchanged changes nothing.
TEST_F(Counters_, TypeCountsAndItsShareAbove) {
  const structBranch b = Branch();
  const int32_t g = b.g, m = b.m, p = b.p, t = b.t, tChain = b.tChain;
  const float rms[] = {6, 1, 5.5f, 2, 2.5f, 0, 7, 5, 1, 2};  // 5 is not above 5 but above 3
  for (float v : rms) Sample(tChain, Overall(v));
  EXPECT_EQ(series->RelationsUpdate(t, 0), 1);
  EXPECT_EQ(Stored(t), (Counters{3, 1, 10}));
  for (int32_t id : {p, m, g}) EXPECT_EQ(Stored(id), (Counters{1, 0, 10}));
  const std::string before = Image();
  EXPECT_EQ(series->RelationsUpdate(t, 0), 1);
  EXPECT_EQ(Image(), before);
}

TEST_F(Counters_, DefinedDateAndTheEvaluatedBitByEntryIndex) {
  int32_t pChain = 0, tChain = 0, dChain = 0;
  const int32_t p = Place(1, "P", eLevelPoint, &pChain);
  const int32_t t = Velocity(pChain, &tChain);
  // A removed record in front: the live ones are entries 0, 1, 2 and use display-flag bytes 0, 1, 2.
  Removed(Sample(tChain, Overall(9)), true);
  Sample(tChain, Overall(9));
  Sample(tChain, Overall(9));
  Sample(tChain, Overall(4));
  FlagsStore(t, {1, 3, 3, 0});
  EXPECT_EQ(series->RelationsUpdate(t, 0), 1);
  EXPECT_EQ(Stored(t), (Counters{1, 1, 3}));  // entry 0 is not evaluated; the last byte is not used
  // The series reads the same bytes for the same entries.
  Show(t);
  ASSERT_EQ(series->count, 3);
  EXPECT_EQ(series->EntryIsShown(0), 1);
  EXPECT_EQ(DisplayFlagTest(series->type.displayFlags, 0, kDisplayEvaluated), 0);
  EXPECT_EQ(series->EntryIsShown(3), 0);
  // Measurements before the defined date count only as measurements.
  const int32_t d = Velocity(pChain, &dChain, DayDate(20));
  Sample(dChain, Overall(9, 19));
  Sample(dChain, Overall(9, 20));
  Sample(dChain, Overall(4, 21));
  EXPECT_EQ(series->RelationsUpdate(d, 0), 1);
  EXPECT_EQ(Stored(d), (Counters{1, 1, 3}));
  EXPECT_EQ(Stored(p), (Counters{2, 0, 6}));
}

// After a transfer the spectra of a type are checked with its own point's mask lines, not with those of
// the point the view shows; the series' own objects stay as they were.
TEST_F(Counters_, SpectraUseTheirOwnPointsMasks) {
  int32_t mChain = 0, p1Chain = 0, p2Chain = 0, f1Chain = 0, f2Chain = 0;
  const int32_t m = Place(1, "M", eLevelMachine, &mChain);
  LocationStruct masked;
  MaskPut(masked);
  const int32_t p1 = Place(mChain, "P1", eLevelPoint, &p1Chain, &masked);
  const int32_t p2 = Place(mChain, "P2", eLevelPoint, &p2Chain);
  const int32_t f1 = Fft(p1Chain, &f1Chain);
  const int32_t f2 = Fft(p2Chain, &f2Chain);
  Sample(f1Chain, Spectrum(5, 0));
  Sample(f2Chain, Spectrum(5, 0));
  Sample(f2Chain, Spectrum(0, 4));  // a warning at 30 Hz
  Show(f1);
  ASSERT_EQ(series->count, 1);
  CRVXMea* shown = series->CurrentMeaKindGet();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(series->RelationsUpdate(f2, 0), 1);
  EXPECT_EQ(Stored(f2), (Counters{1, 1, 2}));
  EXPECT_EQ(Stored(p2), (Counters{1, 0, 2}));
  EXPECT_EQ(series->kindCache->MeaFind(&series->mea, kMeaTypeFFT), shown);
  EXPECT_EQ(series->type.relations[2], 0);  // the shown type was not touched
  EXPECT_EQ(series->RelationsUpdate(f1, 0), 1);
  EXPECT_EQ(Stored(f1), (Counters{0, 0, 1}));  // masked at 20 Hz
  EXPECT_EQ(Stored(p1), (Counters{0, 0, 1}));
  EXPECT_EQ(Stored(m), (Counters{1, 0, 3}));
  EXPECT_EQ(series->point.relations[2], 1);  // the shown point follows its record
}

// A two-channel spectrum is checked on both channels: a measurement whose channel B alone passes a line
// counts as channel A's would (channel A: lines 0..49, channel B: lines 50..99, 2 Hz apart from 2 Hz).
TEST_F(Counters_, TwoChannelSpectraAreCheckedOnBothChannels) {
  struct Case {
    const char* name;
    int32_t element;  // the value that passes a line
    float value;
    Counters counters;
  } cases[] = {
      {"channel B above the alarm at 20 Hz", 50 + 9, 5, {1, 0, 1}},
      {"channel B above the warning at 30 Hz", 50 + 14, 4, {0, 1, 1}},
      {"channel A above the alarm at 20 Hz", 9, 5, {1, 0, 1}},
      {"channel B below both lines", 50 + 9, 1.5f, {0, 0, 1}},
  };
  int32_t mChain = 0;
  Place(1, "M", eLevelMachine, &mChain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t pChain = 0, fChain = 0;
    const int32_t p = Place(mChain, c.name, eLevelPoint, &pChain);
    const int32_t f = Fft(pChain, &fChain);
    structSample two = Spectrum(0, 0);
    two.kind = 'M';
    two.values.assign(100, 0.0f);
    two.values[static_cast<size_t>(c.element)] = c.value;
    Sample(fChain, two);
    EXPECT_EQ(series->RelationsUpdate(f, 0), 1);
    EXPECT_EQ(Stored(f), c.counters);
    EXPECT_EQ(Stored(p), c.counters);
  }
}

// The series' point takes the counters written to its record by the recount of another type, so that
// saving the selection later keeps them.
TEST_F(Counters_, ShownPointFollowsItsRecord) {
  int32_t pChain = 0, aChain = 0, bChain = 0;
  const int32_t p = Place(1, "P", eLevelPoint, &pChain);
  const int32_t a = Velocity(pChain, &aChain);
  const int32_t b = Velocity(pChain, &bChain);
  Sample(aChain, Overall(1));
  Show(a);
  ASSERT_EQ(series->RelationsUpdate(a, 0), 1);
  Sample(bChain, Overall(6));
  Sample(bChain, Overall(6));
  ASSERT_EQ(series->RelationsUpdate(b, 0), 1);
  EXPECT_EQ(Stored(p), (Counters{1, 0, 3}));
  EXPECT_EQ(Counters(series->point.relations, series->point.relations + 3), (Counters{1, 0, 3}));
  // Nothing the views own changed: nothing is written, and the stored counters stay.
  ASSERT_EQ(series->SelectionSave(), eSaveNothing);
  EXPECT_EQ(Stored(p), (Counters{1, 0, 3}));
}

// A saved selection whose evaluation bits changed recounts the type and the locations above it: what is
// stored is what a recount from scratch gives.
TEST_F(Counters_, SelectionSaveRecountsTheTypeAndItsParents) {
  const structBranch b = Branch();
  const int32_t g = b.g, m = b.m, p = b.p, t = b.t, tChain = b.tChain;
  Sample(tChain, Overall(9));  // an alarm
  Sample(tChain, Overall(4));  // a warning
  FlagsStore(t, {kDisplayChecked | kDisplayEvaluated, kDisplayChecked | kDisplayEvaluated});
  ASSERT_EQ(series->RelationsUpdate(t, 0), 1);
  EXPECT_EQ(Stored(t), (Counters{1, 1, 2}));
  const Counters alarmed = Stored(g);
  Show(t);
  ASSERT_EQ(series->count, 2);
  ASSERT_GE(series->type.displayFlags.used, 2);
  series->type.displayFlags.data[0] = kDisplayChecked;  // the alarm is no longer evaluated
  ASSERT_EQ(series->SelectionSave(), eSaveWritten);
  EXPECT_EQ(Stored(t), (Counters{0, 1, 2}));
  const std::vector<Counters> saved = {Stored(t), Stored(p), Stored(m), Stored(g)};
  EXPECT_NE(saved[3], alarmed);
  ASSERT_EQ(series->RelationsUpdate(t, 0), 1);
  EXPECT_EQ(saved, (std::vector<Counters>{Stored(t), Stored(p), Stored(m), Stored(g)}));
}

TEST_F(Counters_, UpkeepPassesRemovedLocationsAndCutsAtZero) {
  int32_t gChain = 0, rChain = 0, mChain = 0, pChain = 0, tChain = 0;
  const int32_t g = Place(1, "G", eLevelGroup, &gChain);
  const int32_t r = Place(gChain, "R", eLevelGroup, &rChain);
  const int32_t m = Place(rChain, "M", eLevelMachine, &mChain);
  const int32_t p = Place(mChain, "P", eLevelPoint, &pChain);
  const int32_t t = Velocity(pChain, &tChain);
  Removed(r, true);
  const CRecordLocation type = Header(t);
  const Counters add{1, 0, 2};
  EXPECT_EQ(series->ParentCountersAdd(db, &type, add.data()), 1);
  EXPECT_EQ(Stored(p), (Counters{1, 0, 2}));
  EXPECT_EQ(Stored(m), (Counters{1, 0, 2}));
  EXPECT_EQ(Stored(r), (Counters{0, 0, 0}));  // passed over
  EXPECT_EQ(Stored(g), (Counters{1, 0, 2}));
  // (-1, 0, -5) on (0, 2, 3) leaves (0, 2, 0) and goes on as (0, 0, -3).
  StoredSet(p, {0, 2, 3});
  StoredSet(m, {4, 4, 10});
  StoredSet(g, {0, 0, 2});
  const Counters take{-1, 0, -5};
  EXPECT_EQ(series->ParentCountersAdd(db, &type, take.data()), 1);
  EXPECT_EQ(Stored(p), (Counters{0, 2, 0}));
  EXPECT_EQ(Stored(m), (Counters{4, 4, 7}));
  EXPECT_EQ(Stored(g), (Counters{0, 0, 0}));
  // A zero change, or no database, writes nothing.
  const std::string before = Image();
  const Counters zero{0, 0, 0};
  EXPECT_EQ(series->ParentCountersAdd(db, &type, zero.data()), 1);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(series->ParentCountersAdd(nullptr, &type, add.data()), 0);
}

// A damaged file whose groups own each other's chains: the upkeep ends with a failure instead of
// going round.
TEST_F(Counters_, UpkeepEndsOnACycle) {
  int32_t g1Chain = 0, g2Chain = 0, pChain = 0, tChain = 0;
  const int32_t g1 = Place(1, "G1", eLevelGroup, &g1Chain);
  const int32_t g2 = Place(g1Chain, "G2", eLevelGroup, &g2Chain);
  const int32_t p = Place(g2Chain, "P", eLevelPoint, &pChain);
  const int32_t t = Velocity(pChain, &tChain);
  CRecordLocation moved = Header(g1);
  moved.chainId = g2Chain;
  db->location = moved;
  ASSERT_GT(db->RecordUpdate(g1), 0);
  const CRecordLocation type = Header(t);
  const Counters add{0, 1, 1};
  EXPECT_EQ(series->ParentCountersAdd(db, &type, add.data()), 0);
  EXPECT_EQ(Stored(p), (Counters{0, 1, 1}));
  EXPECT_EQ(Stored(g2), (Counters{0, 1, 1}));
  EXPECT_EQ(Stored(g1), (Counters{0, 1, 1}));  // once, then the walk meets G2's chain again
}

TEST_F(Counters_, RemovalTakesTheShareOut) {
  int32_t gChain = 0, mChain = 0, pChain = 0, tChain = 0;
  const int32_t g = Place(1, "G", eLevelGroup, &gChain);
  const int32_t m = Place(gChain, "M", eLevelMachine, &mChain);
  const int32_t p = Place(mChain, "P", eLevelPoint, &pChain);
  const int32_t t = Velocity(pChain, &tChain);
  StoredSet(t, {3, 1, 10});
  StoredSet(p, {1, 0, 10});
  StoredSet(m, {2, 1, 17});
  StoredSet(g, {2, 1, 17});
  CRecordLocation type = Header(t);
  ASSERT_GT(db->RecordReadFound(g, eSelectRecordId), 0);  // not the current record: it is read
  EXPECT_EQ(series->RecordRemoveRelations(&type, db), 1);
  EXPECT_EQ(Stored(p), (Counters{0, 0, 0}));
  EXPECT_EQ(Stored(m), (Counters{1, 1, 7}));
  EXPECT_EQ(Stored(g), (Counters{1, 1, 7}));
  CRecordLocation machine = Header(m);
  EXPECT_EQ(series->RecordRemoveRelations(&machine, db), 1);
  EXPECT_EQ(Stored(g), (Counters{0, 0, 0}));
  const int32_t mea = Sample(tChain, Overall(1));
  CRecordLocation measurement = Header(mea);
  EXPECT_EQ(series->RecordRemoveRelations(&measurement, db), kRemoveRelationsOtherKind);
}

// A location above that cannot be written makes the removal's subtraction fail (its caller then undoes
// the removal), not pass for done; written, the share goes.
TEST_F(Counters_, RemovalWhoseParentCannotBeWrittenFails) {
  measdbtest::CUpdateRefusedDb refusing("refused.db");
  ASSERT_GT(refusing.DatabaseOpenCheck(), 0);
  db = &refusing;
  const structBranch b = Branch();
  for (int32_t id : {b.g, b.m, b.p, b.t}) StoredSet(id, {1, 0, 2});
  ASSERT_GT(db->RecordReadFound(b.m, eSelectRecordId), 0);
  const CRecordLocation machine = db->location;
  refusing.refused = b.g;
  EXPECT_EQ(series->RecordRemoveRelations(&machine, db), kRemoveRelationsParents);
  const int32_t delta[3] = {-1, 0, -2};
  EXPECT_EQ(series->ParentCountersAdd(db, &machine, delta), 0);
  EXPECT_EQ(Stored(b.g), (Counters{1, 0, 2}));
  refusing.refused = -1;
  EXPECT_EQ(series->RecordRemoveRelations(&machine, db), 1);
  EXPECT_EQ(Stored(b.g), (Counters{0, 0, 0}));
  db = nullptr;
}

TEST_F(Counters_, LocationRecountFromItsChildren) {
  int32_t mChain = 0, p1Chain = 0, p2Chain = 0, p3Chain = 0, tChain = 0;
  const int32_t m = Place(1, "M", eLevelMachine, &mChain);
  const int32_t p1 = Place(mChain, "P1", eLevelPoint, &p1Chain);
  const int32_t p2 = Place(mChain, "P2", eLevelPoint, &p2Chain);
  const int32_t p3 = Place(mChain, "P3", eLevelPoint, &p3Chain);
  const int32_t t = Velocity(p1Chain, &tChain);
  StoredSet(p1, {1, 0, 4});
  StoredSet(p2, {0, 1, 3});
  StoredSet(p3, {5, 5, 5});
  Removed(p3, true);  // a removed child no longer counts
  StoredSet(m, {9, 9, 9});
  EXPECT_EQ(series->LocationChainUpdateRelations(db, m), 1);
  EXPECT_EQ(Stored(m), (Counters{1, 1, 7}));
  // A point's chain begins with a measurement type: nothing is written.
  const std::string before = Image();
  EXPECT_EQ(series->LocationChainUpdateRelations(db, p1), 1);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(series->LocationChainUpdateRelations(db, t), kChainRelationsNotLocation);
  EXPECT_EQ(series->LocationChainUpdateRelations(db, 99999), kChainRelationsUnreadable);
  CRVXDbMea closed("closed.db");
  EXPECT_EQ(series->LocationChainUpdateRelations(&closed, m), kChainRelationsNotInMemory);
}

TEST_F(Counters_, TypeChainRecountCarriesTheSumFromItsChain) {
  int32_t m1Chain = 0, m2Chain = 0, pChain = 0, qChain = 0, aChain = 0, bChain = 0, cChain = 0, sChain = 0;
  const int32_t m1 = Place(1, "M1", eLevelMachine, &m1Chain);
  const int32_t m2 = Place(1, "M2", eLevelMachine, &m2Chain);
  const int32_t p = Place(m1Chain, "P", eLevelPoint, &pChain);
  const int32_t q = Place(m2Chain, "Q", eLevelPoint, &qChain);
  const int32_t a = Velocity(pChain, &aChain);
  const int32_t b = Velocity(pChain, &bChain);
  const int32_t c = Velocity(pChain, &cChain);
  const int32_t shown = Velocity(qChain, &sChain);
  Sample(aChain, Overall(6));
  Sample(bChain, Overall(4));
  Sample(bChain, Overall(4));
  Sample(cChain, Overall(6));
  StoredSet(c, {1, 0, 1});
  Removed(c, true);  // a removed type is passed over
  Sample(sChain, Overall(1));
  Show(shown);  // the series shows a type of another machine
  LocationStruct owner;
  ASSERT_GT(db->LocationGet(p, owner), 0);
  EXPECT_EQ(series->MeaTypeChainUpdateRelations(db, pChain, &owner), 1);
  EXPECT_EQ(Stored(a), (Counters{1, 0, 1}));
  EXPECT_EQ(Stored(b), (Counters{0, 2, 2}));
  EXPECT_EQ(Stored(c), (Counters{1, 0, 1}));
  EXPECT_EQ(Stored(p), (Counters{1, 1, 3}));
  EXPECT_EQ(Stored(m1), (Counters{1, 1, 3}));
  EXPECT_EQ(Stored(q), (Counters{0, 0, 0}));
  EXPECT_EQ(Stored(m2), (Counters{0, 0, 0}));
  EXPECT_EQ(series->MeaTypeChainUpdateRelations(db, m1Chain, &owner), 0);  // a chain of locations
  EXPECT_EQ(series->MeaTypeChainUpdateRelations(db, -1, &owner), 0);
}

// --- Random sequences against a recount from scratch ---

// What the test knows of a measurement type and its measurements.
struct structModelType {
  int32_t id = 0;
  int32_t chain = 0;
  int32_t code = 0;
  bool masked = false;  // its point masks 20 Hz
  CDate defined;
  std::vector<uint8_t> flags;  // stored display-flag bytes
  struct structMea {
    int32_t id;
    structSample sample;
    bool removed;
  };
  std::vector<structMea> meas;
  std::vector<int32_t> above;  // its live locations

  // The counters from scratch: live measurements in chain order are entries 0, 1, ...
  Counters Recount() const {
    Counters c{0, 0, 0};
    int32_t entry = -1;
    for (const structMea& m : meas) {
      if (m.removed) continue;
      ++entry;
      ++c[2];
      if (DateNotAfter(defined, DayDate(m.sample.day)) == 0) continue;
      bool alarm = false, warning = false;
      const std::vector<float>& v = m.sample.values;
      if (code == kMeaTypeFFT) {
        const float at20 = masked ? 0.0f : v[19];
        alarm = at20 > 4 || v[29] > 6;
        warning = at20 > 2 || v[29] > 3;
      } else {
        const bool evaluated = entry >= static_cast<int32_t>(flags.size()) || (flags[entry] & 2);
        if (!evaluated) continue;
        if (code == kMeaTypeTemperature) {
          alarm = v[0] > 80;
          warning = v[0] > 60;
        } else {
          alarm = v[0] > 5;
          warning = v[0] > 3 || v[2] > 10;
        }
      }
      if (alarm) {
        ++c[0];
      } else if (warning) {
        ++c[1];
      }
    }
    return c;
  }
};

TEST_F(Counters_, RandomSequencesMatchARecount) {
  // G / M / P1 (masks 20 Hz): velocity, FFT; G / M / P2: FFT; G / R (removed) / M2 / P3: temperature,
  // velocity with a defined date.
  int32_t gChain = 0, mChain = 0, p1Chain = 0, p2Chain = 0, rChain = 0, m2Chain = 0, p3Chain = 0;
  const int32_t g = Place(1, "G", eLevelGroup, &gChain);
  const int32_t m = Place(gChain, "M", eLevelMachine, &mChain);
  LocationStruct masked;
  MaskPut(masked);
  const int32_t p1 = Place(mChain, "P1", eLevelPoint, &p1Chain, &masked);
  const int32_t p2 = Place(mChain, "P2", eLevelPoint, &p2Chain);
  const int32_t r = Place(gChain, "R", eLevelGroup, &rChain);
  const int32_t m2 = Place(rChain, "M2", eLevelMachine, &m2Chain);
  const int32_t p3 = Place(m2Chain, "P3", eLevelPoint, &p3Chain);
  Removed(r, true);
  std::vector<structModelType> types(5);
  types[0].id = Velocity(p1Chain, &types[0].chain);
  types[0].code = kMeaTypeVelocity;
  types[0].above = {p1, m, g};
  types[1].id = Fft(p1Chain, &types[1].chain);
  types[1].code = kMeaTypeFFT;
  types[1].masked = true;
  types[1].above = {p1, m, g};
  types[2].id = Fft(p2Chain, &types[2].chain);
  types[2].code = kMeaTypeFFT;
  types[2].above = {p2, m, g};
  types[3].id = Temperature(p3Chain, &types[3].chain);
  types[3].code = kMeaTypeTemperature;
  types[3].above = {p3, m2, g};
  types[4].defined = DayDate(100);
  types[4].id = Velocity(p3Chain, &types[4].chain, types[4].defined);
  types[4].code = kMeaTypeVelocity;
  types[4].above = {p3, m2, g};
  const std::vector<int32_t> locations{g, m, p1, p2, m2, p3};

  for (uint32_t seed : {1u, 7u, 2024u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    Show(types[0].id);
    for (int32_t step = 0; step < 150; ++step) {
      SCOPED_TRACE(step);
      structModelType& t = types[static_cast<size_t>(pick(5))];
      const int32_t op = pick(10);
      if (op < 4 || t.meas.empty()) {  // append
        structSample sample;
        if (t.code == kMeaTypeFFT) {
          sample = Spectrum(0.5f * pick(16), 0.5f * pick(16), 1 + pick(360));
        } else if (t.code == kMeaTypeTemperature) {
          sample.kind = 'G';
          sample.day = 1 + pick(360);
          sample.values = {5.0f * pick(20)};
        } else {
          sample = Overall(0.5f * pick(14), 1 + pick(360));
        }
        t.meas.push_back({Sample(t.chain, sample), sample, false});
      } else if (op < 6) {  // remove or restore
        structModelType::structMea& mea =
            t.meas[static_cast<size_t>(pick(static_cast<int32_t>(t.meas.size())))];
        mea.removed = !mea.removed;
        Removed(mea.id, mea.removed);
      } else if (op < 8) {  // a tick of the evaluated bit
        t.flags.resize(static_cast<size_t>(pick(12)), 3);
        if (!t.flags.empty()) t.flags[static_cast<size_t>(pick(static_cast<int32_t>(t.flags.size())))] ^= 2;
        FlagsStore(t.id, t.flags);
      } else if (op < 9) {  // a new defined date
        PointStruct p;
        ASSERT_GT(db->PointGet(t.id, p), 0);
        t.defined = pick(3) == 0 ? CDate() : DayDate(1 + pick(360));
        p.definedDate = t.defined;
        ASSERT_GT(db->PointUpdate(t.id, p), 0);
      } else {  // the view shows another type
        Show(types[static_cast<size_t>(pick(5))].id);
      }
      ASSERT_EQ(series->RelationsUpdate(t.id, 0), 1);

      Counters expected[6] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
      for (const structModelType& type : types) {
        const Counters c = type.Recount();
        ASSERT_EQ(Stored(type.id), c) << "type " << type.id;
        Counters share(3);
        RelationsContribution(c.data(), share.data());
        for (int32_t above : type.above) {
          for (size_t k = 0; k < locations.size(); ++k) {
            if (locations[k] != above) continue;
            for (int32_t n = 0; n < 3; ++n)
              expected[k][static_cast<size_t>(n)] += share[static_cast<size_t>(n)];
          }
        }
      }
      for (size_t k = 0; k < locations.size(); ++k) {
        ASSERT_EQ(Stored(locations[k]), expected[k]) << "location " << locations[k];
      }
      EXPECT_EQ(Stored(r), (Counters{0, 0, 0}));
      if (series->pointLocation.recordId == p1 || series->pointLocation.recordId == p2 ||
          series->pointLocation.recordId == p3) {
        EXPECT_EQ(Counters(series->point.relations, series->point.relations + 3),
                  Stored(series->pointLocation.recordId));
      }
    }
  }
}

}  // namespace
