/*
 * Writes the sample folder and the sample measurement database into a temporary working directory,
 * reads them back and compares them with the tables they were built from. Most checks go through
 * the program's own classes, descending the chains from a property record through locations to
 * measurement types and their records. The alarm lines, mask lines and phase levels are instead
 * decoded from the stored bytes, so a mistake shared by the program's writer and reader would
 * still show. Types are matched to g_SampleTypes by position alone, which makes the order of the
 * chains part of what is tested.
 */
#include "tools/sample/sampledata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/dataroot/settings.h"
#include "domain/kinds/balancing.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/measurement.h"
#include "tests/workdir.h"

namespace {

// Answers the root's request for an application interface with null, so the data root can be
// constructed in a test with no application behind it.
class CTestRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// The tree below a chain as indented lines: "name" for a location, "#code" for a measurement type.
void TreeText(CRVXDbMea& db, int32_t chain, int32_t depth, std::string& out) {
  // The scan is given this record at its start and leaves each record it reads here, so the
  // contents hold only until the next step.
  CRecord work;
  CRecord::structChainScan scan;
  // A failed ASSERT leaves only this call; the callers carry on, and the text they build then
  // lacks the branch. The recursion also enters the chains of measurement types, so a chain
  // without records has to open too.
  ASSERT_GT(db.ChainScanBegin(chain, &scan, &work), 0);
  // Children are collected first and descended into after the scan has been released, so no two
  // scans are open at once however deep the tree is.
  std::vector<std::pair<std::string, int32_t>> children;
  while (db.ChainScanNextRecord(&scan) > 0) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    if (work.location.dataKind == eDataLocation) {
      CRVXDbMea::LocationStruct l;
      ASSERT_GT(CRVXTreeRecords::LocationRecordRead(work, l, nullptr), 0);
      line += l.name.text;
    } else {
      line += "#" + std::to_string(CRVXTreeRecords::RecordPointTypeCode(work));
    }
    // The record's own chain is the one that holds its children; it is kept with the text because
    // the work record is overwritten by the next read.
    children.emplace_back(line, work.location.ownChainId);
  }
  RecordReadBufferRelease(&scan);
  for (const auto& c : children) {
    out += c.first + "\n";
    TreeText(db, c.second, depth + 1, out);
  }
}

TEST(SampleFolder, RouteDatabaseAndConfigurationAsTheProgramReadsThem) {
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleFolderWrite("work", 7), eSampleDone);
  ASSERT_TRUE(kdtest::Exists("work/Database/Routes.db"));
  ASSERT_TRUE(kdtest::Exists("work/TessraComm.cfg"));

  // The root takes no path, so it finds its configuration file, and the relative database name in
  // it, through the working directory.
  std::filesystem::current_path("work");
  // Declared outside the block so that the texts outlive the root, which is destroyed before they
  // are compared.
  std::string measurementTree, routeTree;
  {
    CTestRoot root;  // the program's start: the configuration file and the database it lists
    EXPECT_STREQ(root.settings[eSettingPortMeasurements].text, "7");
    EXPECT_STREQ(root.settings[eSettingPortRoutes].text, "7");
    CRVXDbMea* db = root.DatabaseGet(0);
    ASSERT_NE(db, nullptr);
    // The folder was written without the measurements argument, so the configuration lists the
    // route database alone and index 1 has nothing to return.
    EXPECT_EQ(root.DatabaseGet(1), nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    // The routes below property 1 are a sound part of the file: the check repairs nothing.
    EXPECT_FALSE(kdtest::Exists("Database/Routes.db-fail"));
    // PropertyRead puts the property record into db->location, so the chain id must be taken after
    // it and before the next PropertyRead replaces it.
    ASSERT_TRUE(db->PropertyRead(0));
    TreeText(*db, db->location.ownChainId, 0, measurementTree);
    ASSERT_TRUE(db->PropertyRead(1));
    TreeText(*db, db->location.ownChainId, 0, routeTree);
  }
  std::filesystem::current_path("..");
  // Two spaces stand for each level: "      #1" is a type of code 1 at depth 3, below a group, a
  // machine and a point.
  const char* expected =
      "Plant A\n  Pump 1\n    Drive end\n      #1\n      #0\n    Fan end\n      #1\n      #5\n"
      "  Fan 2\n    Bearing\n      #11\n      #8\nPlant B\n  Compressor\n    Inlet\n      #1\n      #2\n";
  EXPECT_EQ(routeTree, expected);
  // The same nodes are written below both properties, so one expected text serves for both trees.
  EXPECT_EQ(measurementTree, expected);
  // Every measurement type of the sample is one the model 613 takes.
  for (int32_t i = 0; i < g_SampleRouteCount; ++i) {
    // Locations carry type code -1 and are skipped, which keeps a negative code out of the lookup.
    if (g_SampleRoutes[i].typeCode >= 0) {
      EXPECT_TRUE(MeaTypeVariantMask(g_SampleRoutes[i].typeCode) & 0x10) << i;
    }
  }
}

// The records below a chain, in chain order.
std::vector<int32_t> ChainRecords(CRVXDbMea& db, int32_t chain, std::vector<int32_t>* chains = nullptr) {
  // The ids are returned in a fresh list, but chains is only appended to, so a caller can gather
  // the children of several parents in one vector.
  std::vector<int32_t> ids;
  CRecord work;
  CRecord::structChainScan scan;
  // A chain that cannot be started gives the same empty list as one without records; callers
  // notice the difference only by comparing the count with what they expect.
  if (db.ChainScanBegin(chain, &scan, &work) < 1) return ids;
  while (db.ChainScanNextRecord(&scan) > 0) {
    ids.push_back(work.location.recordId);
    if (chains) chains->push_back(work.location.ownChainId);
  }
  RecordReadBufferRelease(&scan);
  return ids;
}

// Every value a measurement of the sample type holds, read through the kind the factory makes for it.
void KindValuesCheck(CRVXMea& mea, const structSampleType& t, double bound) {
  // Gathers only what the bound applies to. Angles are checked on their own against 0 to 360,
  // since an ordinary 300 degrees could exceed a bound derived from the type's level.
  std::vector<double> values;
  switch (t.kind) {
    case 'I':
    case 'N': {
      // Casting a reference throws when the object is of another class, so this line, like the
      // similar ones below, also checks that the factory chose the right class for the kind.
      auto& timing = dynamic_cast<CRVXMeaTiming&>(mea);
      const int32_t channels = t.kind == 'N' ? 2 : 1;
      // Two channels share the 2048 samples: 2048 for 'I', 1024 in each channel for 'N'.
      ASSERT_EQ(timing.SampleCountGet(), 2048 / channels);
      for (int32_t c = 0; c < channels; ++c) {
        for (int32_t i = 0; i < timing.SampleCountGet(); ++i) values.push_back(timing.SampleGet(i, c));
      }
      break;
    }
    case 'C':
    case 'M':
    case 'J':
    case 'O': {
      // Spectra of 1600 Hz in 400 lines, free vibrations of 800 Hz in 200: the first line at 4 Hz a channel.
      auto& spectrum = dynamic_cast<CRVXMeaFourierTransform&>(mea);
      // Two channels share the lines of one record, which halves their number and doubles the
      // first frequency: 'C' has 400 lines from 4 Hz, 'M' 200 a channel from 8 Hz, 'O' 100 a
      // channel from 8 Hz.
      const int32_t channels = t.kind == 'M' || t.kind == 'O' ? 2 : 1;
      ASSERT_EQ(spectrum.LineCountGet(), (t.kind == 'C' || t.kind == 'M' ? 400 : 200) / channels);
      EXPECT_NEAR(spectrum.LineFrequencyGet(0), 4.0 * channels, 1e-9);
      for (int32_t c = 0; c < channels; ++c) {
        for (int32_t i = 0; i < spectrum.LineCountGet(); ++i)
          values.push_back(spectrum.LineAmplitudeGet(i, c));
      }
      break;
    }
    case 'E': {
      auto& phase = dynamic_cast<CRVXMeaVibrationPhase&>(mea);
      EXPECT_EQ(phase.InputModeGet(), t.inputs == 3 ? 1 : 0);
      // Rows 0 and 2 are held to the level bound; rows 1 and 3 are the angles.
      for (int32_t row : {0, 2}) values.push_back(mea.ParamValueGet(row, 0, nullptr));
      for (int32_t row : {1, 3}) {
        const double degrees = mea.ParamValueGet(row, 0, nullptr);
        EXPECT_TRUE(degrees >= 0 && degrees < 360) << degrees;
      }
      break;
    }
    case 'D': {
      auto& balancing = dynamic_cast<CRVXMeaBalancing&>(mea);
      const int32_t planes = t.inputs == 3 ? 2 : 1;
      ASSERT_EQ(balancing.PlaneCountGet(), planes);
      // The first argument selects one of two quantities and the second the plane. The expected
      // figures are fixed numbers, not derived from the type's level.
      EXPECT_NEAR(balancing.MassGet(0, 0, nullptr), 12.5, 1e-9);
      EXPECT_NEAR(balancing.MassGet(1, 0, nullptr), 30.0, 1e-9);
      if (planes == 2) {
        EXPECT_NEAR(balancing.MassGet(0, 1, nullptr), 8.5, 1e-9);
        EXPECT_NEAR(balancing.MassGet(1, 1, nullptr), 120.0, 1e-9);
      }
      // The initial and test runs (one plane: P and T; two planes: P1, T1, P2, T12).
      for (int32_t run : {0, 1, planes == 2 ? 3 : 0, planes == 2 ? 4 : 1}) {
        // One plane makes the list 0, 1, 0, 1, so its two runs are simply read twice; two planes
        // make it 0, 1, 3, 4.
        values.push_back(balancing.RunValueGet(run, 0, nullptr));
        const double degrees = balancing.RunValueGet(run, 1, nullptr);
        EXPECT_TRUE(degrees >= 0 && degrees < 360) << degrees;
      }
      // Zeroed beforehand, so any slot the computation leaves untouched still passes the finite
      // check.
      double result[8] = {};
      EXPECT_EQ(balancing.SolutionCompute(result), 1);
      for (const double r : result) EXPECT_TRUE(std::isfinite(r));
      break;
    }
    case 'K': {
      auto& coasting = dynamic_cast<CRVXMeaCoasting&>(mea);
      ASSERT_EQ(coasting.PointCountGet(), 41);
      for (int32_t input = 0; input < 2; ++input) {
        // The shift binds before the mask: inputs 2 gives 0 for input 0 and 1 for input 1. An
        // input that is off is then skipped, as its points are not expected to hold values.
        EXPECT_EQ(coasting.InputEnabledGet(input) != 0, (t.inputs >> input & 1) != 0) << input;
        if (!coasting.InputEnabledGet(input)) continue;
        for (int32_t i = 0; i < 41; ++i) {
          double first = -1, second = -1;
          ASSERT_EQ(coasting.PointValueGet(i, input, 0, &first, &second), 1);
          // The call fills two outputs, but only the first is held against the bound.
          values.push_back(first);
        }
      }
      break;
    }
    case 'L': {
      auto& ltr = dynamic_cast<CRVXMeaLTR&>(mea);
      ASSERT_EQ(ltr.SampleCountGet(), 120);
      EXPECT_EQ(ltr.SeriesInputMaskGet(0), t.inputs);
      for (int32_t input = 0; input < 2; ++input) {
        if (!(t.inputs >> input & 1)) continue;
        // Three series are read for each enabled input, which gives 360 values for one input and
        // 720 for two.
        for (int32_t v = 0; v < 3; ++v) {
          for (int32_t i = 0; i < 120; ++i) {
            double out = -1;
            ASSERT_EQ(ltr.SeriesSampleGet(i, input, v, &out, 0), 1);
            values.push_back(out);
          }
        }
      }
      break;
    }
    case 'G':
    case 'B':
      EXPECT_EQ(mea.ParamCountByFlags(1), t.kind == 'G' ? 1 : 2);
      // Reads all parameter rows, not just those counted by the flag above, so the bound holds for
      // the whole record.
      for (int32_t row = 0; row < mea.paramCount; ++row) values.push_back(mea.ParamValueGet(row, 0, nullptr));
      break;
    default:
      EXPECT_EQ(mea.ParamCountByFlags(1), 3);
      for (int32_t k = 0; k < 3; ++k) {
        // The row of each overall value is looked up by its kind rather than assumed; a negative
        // row means the measurement has no such value.
        const int32_t row = mea.ValueKindParamGet(k);
        ASSERT_GE(row, 0) << k;
        values.push_back(mea.ParamValueGet(row, 0, nullptr));
      }
      break;
  }
  ASSERT_FALSE(values.empty());
  double largest = 0;
  for (const double v : values) {
    // Signals swing below zero, so magnitudes are compared. A value that is not a number fails
    // here, while the largest value would ignore it.
    EXPECT_LE(std::fabs(v), bound);
    largest = std::max(largest, std::fabs(v));
  }
  // For a level of 2.0 without growth, the values must stay within 6.768 and at least one must
  // exceed 0.2.
  EXPECT_GT(largest, 0.1 * t.level);  // not a record of zeros
}

TEST(SampleMeasurements, EveryTypeWithItsMeasurementsDecodesThroughItsKind) {
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleMeasurementsWrite("Database\\Measurements.db"), eSampleDone);
  CRVXDbMea db("Database\\Measurements.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  ASSERT_TRUE(db.PropertyRead(0));
  std::vector<int32_t> groupChains, machineChains, pointChains;
  // Each pass collects the chains of one level and the next pass opens them: groups, then
  // machines, then points. Appending in that order keeps the whole list in tree order.
  ChainRecords(db, db.location.ownChainId, &groupChains);
  EXPECT_EQ(groupChains.size(), 2u);
  for (const int32_t group : groupChains) ChainRecords(db, group, &machineChains);
  EXPECT_EQ(machineChains.size(), 2u);
  for (const int32_t machine : machineChains) ChainRecords(db, machine, &pointChains);
  std::vector<std::pair<int32_t, int32_t>> types;  // record id and chain of each type in tree order
  for (const int32_t point : pointChains) {
    std::vector<int32_t> chains;
    const std::vector<int32_t> ids = ChainRecords(db, point, &chains);
    for (size_t k = 0; k < ids.size(); ++k) types.emplace_back(ids[k], chains[k]);
  }
  // Must hold before the loop, which uses one index for both the types found and the table.
  ASSERT_EQ(static_cast<int32_t>(types.size()), g_SampleTypeCount);
  for (int32_t n = 0; n < g_SampleTypeCount; ++n) {
    const structSampleType& t = g_SampleTypes[n];
    SCOPED_TRACE(t.comment);
    CRVXDbMea::PointStruct p;
    ASSERT_GT(db.PointGet(types[n].first, p), 0);
    EXPECT_EQ(p.typeCode, t.code);
    EXPECT_STREQ(p.comment.text, t.comment);
    // The blocks at the sizes of the type's tables, as the type editor stores them (a spectrum type
    // with alarm lines holds their list in its alert block).
    if (!t.lines || t.lines->alarmCount == 0) {
      EXPECT_EQ(p.alertLimits.used, AlertLimitsSize(t.code));
    }
    EXPECT_EQ(p.typeParams.used, TypeParamsSize(t.code));
    const std::vector<int32_t> records = ChainRecords(db, types[n].second);
    // A type with no measurements passes with an empty list, and the loop below does not run for
    // it.
    ASSERT_EQ(static_cast<int32_t>(records.size()), t.count);
    // The large type: its first and last measurements stand for the rest.
    for (size_t k = 0; k < records.size();
         k = (k == 0 && records.size() > 100) ? records.size() - 1 : k + 1) {
      // With 10000 records the index takes 0, then 9999, then ends the loop. The record has to be
      // made current first, because MeasurementRead is not told which one to read.
      ASSERT_GT(db.RecordReadFound(records[k], eSelectRecordId), 0);
      CMeaRecord m;
      ASSERT_GT(db.MeasurementRead(m), 0);
      EXPECT_EQ(m.deviceKind, static_cast<uint16_t>(t.kind));
      CRVXMea* made = nullptr;
      ASSERT_EQ(CRVXMea::MeaCreate(&m, &made, t.code), kMeaCreated);
      // The object made by the factory belongs to the caller; taking it over at once frees it even
      // when a later ASSERT leaves the test.
      std::unique_ptr<CRVXMea> mea(made);
      // The collector's stamp in the raw bytes is the record's date and time.
      const CDate* date = mea->DateGet(&m);
      const CTime* time = mea->TimeGet(&m);
      ASSERT_TRUE(date && time);
      EXPECT_EQ(date->year, m.date.year);
      EXPECT_EQ(date->month, m.date.month);
      EXPECT_EQ(date->day, m.date.day);
      EXPECT_EQ(time->hour, m.time.hour);
      EXPECT_EQ(time->second, m.time.second);
      // A steady type has growth 0 and the factor e^0 = 1, so one formula covers both cases; a
      // growth of 0.7 would roughly double the bound.
      KindValuesCheck(*mea, t, 1.2 * 2.82 * t.level * std::exp(t.growth));
    }
  }
  // Closed explicitly so that the result of closing is tested too.
  EXPECT_GT(db.DatabaseClose(), 0);
}

// The stored bytes read by the format alone: a little-endian f64, a tagged f64 (a 0 byte, then the
// f64) and a name up to its NUL; each moves the offset on and fails past the end.
struct structBytes {
  // Only a reference is held, so the buffer must outlive the reader.
  const CBuffer& b;
  int32_t at = 0;
  bool F64(double* v) {
    if (at + 8 > b.used) return false;
    uint64_t bits = 0;
    // Built from the highest byte down, so the result does not depend on the machine's byte order:
    // six 0 bytes followed by F0 3F give 0x3FF0000000000000, which is 1.0.
    for (int32_t k = 7; k >= 0; --k) bits = bits << 8 | b.data[at + k];
    std::memcpy(v, &bits, sizeof *v);
    at += 8;
    return true;
  }
  // The tag byte is consumed even when it is not 0, so after a failure the offset no longer marks
  // the start of a value.
  bool Tagged(double* v) { return at < b.used && b.data[at++] == 0 && F64(v); }
  bool Name(std::string* name) {
    const int32_t start = at;
    while (at < b.used && b.data[at] != 0) ++at;
    // Without a closing NUL the offset stays at the end of the buffer and the name is left as it
    // was.
    if (at >= b.used) return false;
    name->assign(reinterpret_cast<const char*>(b.data + start), static_cast<size_t>(at - start));
    ++at;
    return true;
  }
  int32_t Count() {
    // Returns -1 when fewer than four bytes remain, which matches no expected count. The lowest
    // byte comes first: 02 01 00 00 is 258.
    if (at + 4 > b.used) return -1;
    const int32_t n = b.data[at] | b.data[at + 1] << 8 | b.data[at + 2] << 16 | b.data[at + 3] << 24;
    at += 4;
    return n;
  }
};

// The spectra's alarm lines in their types, the shaft's mask lines and settings in its point and the
// phase centres and levels in the phase types, as the table gives them, read from the stored bytes.
TEST(SampleMeasurements, SpectrumLinesMasksAndPhaseCentresAreStored) {
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleMeasurementsWrite("Database\\Measurements.db"), eSampleDone);
  CRVXDbMea db("Database\\Measurements.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  ASSERT_TRUE(db.PropertyRead(0));
  // The last two lists grow together, so one index gives a point's record and its chain.
  std::vector<int32_t> groupChains, machineChains, pointChains, pointIds;
  ChainRecords(db, db.location.ownChainId, &groupChains);
  for (const int32_t group : groupChains) ChainRecords(db, group, &machineChains);
  for (const int32_t machine : machineChains) {
    const std::vector<int32_t> ids = ChainRecords(db, machine, &pointChains);
    pointIds.insert(pointIds.end(), ids.begin(), ids.end());
  }
  int32_t n = 0, spectra = 0, phases = 0, masked = 0;
  for (size_t k = 0; k < pointChains.size(); ++k) {
    CRVXDbMea::LocationStruct point;
    ASSERT_GT(db.LocationGet(pointIds[k], point), 0);
    for (const int32_t id : ChainRecords(db, pointChains[k])) {
      ASSERT_LT(n, g_SampleTypeCount);
      // The table index runs on across all points and is advanced here, before any check, so each
      // type found uses up exactly one entry.
      const structSampleType& t = g_SampleTypes[n++];
      SCOPED_TRACE(t.comment);
      CRVXDbMea::PointStruct p;
      ASSERT_GT(db.PointGet(id, p), 0);
      if (t.lines && t.lines->maskCount > 0) {
        ++masked;
        // The list is a count followed, for each line, by a tagged frequency, a flag byte and a
        // name. It is read from the point's record, although the table names it with the type.
        structBytes masks{point.maskLines};
        ASSERT_EQ(masks.Count(), t.lines->maskCount);
        for (int32_t i = 0; i < t.lines->maskCount; ++i) {
          double f = 0;
          std::string name;
          ASSERT_TRUE(masks.Tagged(&f));
          ASSERT_LT(masks.at, masks.b.used);
          const int32_t flags = masks.b.data[masks.at++];
          ASSERT_TRUE(masks.Name(&name));
          // Exact comparison is right here: the double is stored bit for bit, with no conversion
          // in between.
          EXPECT_EQ(f, t.lines->masks[i].frequency);
          EXPECT_EQ(flags, t.lines->masks[i].active ? 1 : 0);
          EXPECT_EQ(name, t.lines->masks[i].name);
        }
        // Nothing may follow the last line, so a record with extra bytes fails even when its lines
        // are right.
        EXPECT_EQ(masks.at, masks.b.used);
        structBytes settings{point.maskSettings};
        double width = 0, fallback = 0, previous = -1;
        ASSERT_TRUE(settings.F64(&width) && settings.F64(&fallback) && settings.F64(&previous));
        EXPECT_EQ(width, t.lines->maskWidth);
        EXPECT_EQ(fallback, t.lines->maskWidth);
        EXPECT_EQ(previous, 0.0);
        // Three f64 values and one flag byte make 3 x 8 + 1 = 25; the size is asserted before byte
        // 24 is read.
        ASSERT_EQ(point.maskSettings.used, 25);
        EXPECT_EQ(point.maskSettings.data[24], 0x01) << "the masks are shown";
      }
      if (t.lines && t.lines->alarmCount > 0) {
        ++spectra;
        // Laid out like the mask list, but with tagged alarm and warning levels between the
        // frequency and the flag byte.
        structBytes alarms{p.alertLimits};
        ASSERT_EQ(alarms.Count(), t.lines->alarmCount);
        for (int32_t i = 0; i < t.lines->alarmCount; ++i) {
          const structSampleLine& want = t.lines->alarms[i];
          double f = 0, alarm = 0, warning = 0;
          std::string name;
          ASSERT_TRUE(alarms.Tagged(&f) && alarms.Tagged(&alarm) && alarms.Tagged(&warning));
          ASSERT_LT(alarms.at, alarms.b.used);
          const int32_t flags = alarms.b.data[alarms.at++];
          ASSERT_TRUE(alarms.Name(&name));
          EXPECT_EQ(f, want.frequency);
          EXPECT_EQ(alarm, want.alarm);
          EXPECT_EQ(warning, want.warning);
          EXPECT_EQ(flags, want.active ? 1 : 0);
          EXPECT_EQ(name, want.name);
        }
        EXPECT_EQ(alarms.at, alarms.b.used);
      }
      if (t.code == kMeaTypePhase) {
        ++phases;
        // The block has room for ten f64 values. The first eight are read, and slots 4 to 7 hold
        // the two centres and the two phase levels.
        ASSERT_EQ(p.alertLimits.used, 80);
        structBytes limits{p.alertLimits};
        double v[8] = {};
        for (double& d : v) ASSERT_TRUE(limits.F64(&d));
        EXPECT_EQ(v[4], t.centres[0]);
        EXPECT_EQ(v[5], t.centres[1]);
        EXPECT_EQ(v[6], t.phaseAlarm);
        EXPECT_EQ(v[7], t.phaseWarning);
        // A centre of 0 means none, so this makes sure the comparison above was made with a real
        // centre.
        EXPECT_GT(t.centres[0], 0.0);
      }
    }
  }
  EXPECT_EQ(n, g_SampleTypeCount);
  // These totals show that the conditional checks above really ran; without them a table that had
  // lost its lines would pass unnoticed.
  EXPECT_EQ(spectra, 2);
  EXPECT_EQ(masked, 1);
  EXPECT_EQ(phases, 2);
  EXPECT_GT(db.DatabaseClose(), 0);
}

TEST(SampleFolder, NodesOutOfOrderAreRefused) {
  kdtest::CWorkDirTemp dir;
  // The second node goes from depth 0 straight to 2, so there is no machine for the point to stand
  // under.
  const structSampleNode tooDeep[] = {{0, -1, eLevelGroup, "G", 0xFF}, {2, -1, eLevelPoint, "P", 0xFF}};
  EXPECT_EQ(SampleDatabaseWrite("Database\\Bad.db", tooDeep, 2), eSampleBadDepth);
  // The count decides, not the pointer: a count of 0 is reported as no nodes even though the array
  // is valid and its order wrong.
  EXPECT_EQ(SampleDatabaseWrite("Database\\Bad.db", tooDeep, 0), eSampleNoNodes);
}

}  // namespace
