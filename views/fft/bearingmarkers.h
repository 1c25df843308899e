// The bearing markers of a spectrum, without windows: one bearing of the point's bearings set with the
// shaft frequency and a number of harmonics, the four fault frequencies (the catalogue's factors times
// the shaft frequency) and which of them are shown. The bearing markers table shows and edits this
// record; the spectrum diagram draws its markers.
//
// A bearing pair that is not (or no longer) in the catalogue has no factors: the record says so, shows
// no fault frequencies and draws no markers, instead of keeping the factors of the bearing before.
#pragma once

#include <cstdint>

#include "domain/bearings/bearings.h"
#include "foundation/base/str.h"

constexpr int32_t kBearingMarkerFaults = 4;  // BPFO, BPFI, BPF, BTF
constexpr int32_t kBearingMarkerHarmonicsMax = 100;
constexpr int32_t kBearingMarkerRows = 7;

// Results of BearingMarkersLoad.
enum enumBearingMarkersLoad : int32_t {
  eBearingMarkersFound = 1,
  eBearingMarkersNotFound = 0,      // the pair is not in the catalogue: no factors
  eBearingMarkersNoPair = -1,       // the text is no "manufacturer:type" pair: no factors
  eBearingMarkersNoCatalogue = -2,  // the catalogue file could not be opened: no factors
};

struct structBearingMarkers {
  uint32_t mask = 0;   // bit i: fault frequency i shown
  uint32_t flags = 0;  // bit 0: markers shown
  CStr bearing;        // the pair text "manufacturer:type"; blank: none
  double frequency = 1.0;
  int32_t harmonics = 1;  // 1..kBearingMarkerHarmonicsMax
  double factors[kBearingMarkerFaults] = {};
  int32_t load = eBearingMarkersNotFound;  // the last BearingMarkersLoad result

  structBearingMarkers() : bearing(128) {}
  // 1 when the bearing's factors are known (found in the catalogue).
  bool FactorsKnown() const { return load == eBearingMarkersFound; }
};

// Takes the pair text as the record's bearing and looks it up (letters ignoring case) in the catalogue
// file fileName (null: the program's catalogue beside the working directory), which is opened for
// reading and closed again. Found: the four factors; otherwise the factors are cleared. An
// enumBearingMarkersLoad result (also kept in record->load).
[[nodiscard]] int32_t BearingMarkersLoad(structBearingMarkers* record, const char* pairText,
                                         const char* fileName);

// The number of harmonics kept within 1..kBearingMarkerHarmonicsMax.
void BearingMarkersHarmonicsSet(structBearingMarkers* record, int32_t count);
// A typed harmonics text: a whole number kept within the range; a text that is no number gives 1.
void BearingMarkersHarmonicsRead(structBearingMarkers* record, const char* text);
// A typed frequency, read with the strict reader: 1 stored; below 1 (the frequency unchanged) when the
// text is no number, or the number is negative or not finite.
int32_t BearingMarkersFrequencyRead(structBearingMarkers* record, const char* text);

// The fault frequency i (factor x frequency); 0 without known factors or outside 0..3.
double BearingMarkersFaultFrequency(const structBearingMarkers& record, int32_t fault);

// The value text of table row 0..6 (the caption is the row's name and ": "): the bearing text ("Bearing
// not defined!" when blank, with " (not in the bearing catalogue)" when its factors are not known), the
// frequency, the harmonics, then the four fault frequencies (with the decimals; "-" without known
// factors). Returns out's text; "" outside the rows.
const char* BearingMarkersCellText(const structBearingMarkers& record, int32_t row, int32_t decimals,
                                   CStr& out);
