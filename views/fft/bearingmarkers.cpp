/*
 * Looks up one bearing's fault factors in a catalogue and turns them, with the shaft frequency,
 * into table texts. BearingMarkersLoad stores the outcome in the record, and FactorsKnown, which
 * reads it, decides whether the later functions use the factors. The typed-text readers change
 * only harmonics or frequency, so no new lookup is needed after them.
 */
#include "views/fft/bearingmarkers.h"

#include <cmath>

#include "foundation/base/buffer.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"

namespace {

void FactorsClear(structBearingMarkers* record) {
  for (double& f : record->factors) f = 0.0;
}

}  // namespace

int32_t BearingMarkersLoad(structBearingMarkers* record, const char* pairText, const char* fileName) {
  if (!record) return eBearingMarkersNoPair;
  record->bearing.TextSet(pairText ? pairText : "");
  // The factors go before the first return that follows, so no failure can leave those of the
  // previous bearing. The pair text is kept even then, for the table to show.
  FactorsClear(record);
  CPLBearings::CRecordBearing key;
  CBufferItems pairs(nullptr, ":");  // the joiner of a location's bearing pairs
  // "Northwind:6205" splits into "Northwind" and "6205"; "Northwind" alone has no joiner and ends
  // here.
  if (!pairText || pairs.PairSplit(pairText, &key.manufacturer, &key.type) != 1) {
    return record->load = eBearingMarkersNoPair;
  }
  CPLBearings catalogue;
  if (catalogue.FileOpen(fileName ? fileName : kBearingFileName, eFileModeRead) < 1) {
    return record->load = eBearingMarkersNoCatalogue;
  }
  // The key is both the question and the answer: the factors are read from it after the search.
  const int32_t found = catalogue.RecordFind(&key, 1);
  (void)catalogue.FileClose();  // only read
  if (found < 1) return record->load = eBearingMarkersNotFound;
  for (int32_t i = 0; i < kBearingMarkerFaults; ++i) {
    const double v = key.values[i].value;
    // A factor that is NaN, infinite, zero or negative is stored as 0, while the load still counts
    // as found.
    record->factors[i] = std::isfinite(v) && v > 0.0 ? v : 0.0;
  }
  return record->load = eBearingMarkersFound;
}

void BearingMarkersHarmonicsSet(structBearingMarkers* record, int32_t count) {
  if (!record) return;
  // 250 becomes 100, and 0 or -3 becomes 1.
  record->harmonics =
      count < 1 ? 1 : (count > kBearingMarkerHarmonicsMax ? kBearingMarkerHarmonicsMax : count);
}

void BearingMarkersHarmonicsRead(structBearingMarkers* record, const char* text) {
  int32_t n = 1;
  if (!text || TextIsBlank(text) || TextToLong(text, -1, &n) != kTextToLongDone) n = 1;
  BearingMarkersHarmonicsSet(record, n);
}

int32_t BearingMarkersFrequencyRead(structBearingMarkers* record, const char* text) {
  if (!record) return 0;
  double v = 0.0;
  const int32_t r = TextToNumberStrict(text, &v);
  // Since 1 means stored, any other positive reader code is turned into 0.
  if (r != eNumberRead) return r < 1 ? r : 0;
  if (!std::isfinite(v) || v < 0.0) return 0;
  record->frequency = v;
  return 1;
}

double BearingMarkersFaultFrequency(const structBearingMarkers& record, int32_t fault) {
  if (!record.FactorsKnown() || fault < 0 || fault >= kBearingMarkerFaults) return 0.0;
  return record.factors[fault] * record.frequency;
}

const char* BearingMarkersCellText(const structBearingMarkers& record, int32_t row, int32_t decimals,
                                   CStr& out) {
  // Row 2 appends to out, so it relies on this clearing, as do rows outside the table, which
  // return "".
  out.TextSet("");
  char number[64];
  switch (row) {
    case 0:
      if (!record.bearing.text || TextIsBlank(record.bearing.text)) {
        out.TextSet(AppText(eTextBearingNotDefined));
      } else {
        out.TextSet(record.bearing.text);
        // The suffix follows every load result but found, including a catalogue that could not be
        // opened.
        if (!record.FactorsKnown()) out.TextAppend(" (not in the bearing catalogue)", 32);
      }
      break;
    case 1:
      NumberFormat(number, sizeof number, record.frequency, 0, decimals, " ");
      out.TextSet(number);
      break;
    case 2:
      out.FormatAppendGrow(16, "%i", record.harmonics);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      if (!record.FactorsKnown()) {
        out.TextSet("-");
      } else {
        // Rows 3 to 6 map to faults 0 to 3, so row 5 shows fault 2.
        NumberFormat(number, sizeof number, BearingMarkersFaultFrequency(record, row - 3), 0, decimals, " ");
        out.TextSet(number);
      }
      break;
    default:
      break;
  }
  return out.text ? out.text : "";
}
