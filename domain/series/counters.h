// Alarm and warning counters: the three relation counters every measurement type and every location
// carries, in the order alarm, warning, measurements.
//
// A measurement type stores the number of its measurements in alarm, in warning and not in alarm, and
// in all (removed records excluded); it contributes to each location above it 1/0 for "in alarm", 1/0
// for "in warning and not in alarm" and its measurement count. A location stores the sums of the
// contributions below it, each counter 0 or more.
//
// A measurement is evaluated for alerts (non-spectrum types) when its display-flag byte, addressed by
// its entry index in the series (measseries.h), has bit 1 or does not exist. Measurements dated before
// the type's defined date count only as measurements. Spectrum types compare their lines with the
// type's alarm/warning lines after the mask lines of the point that owns the type.
//
// The operations that read and write records are members of CMeasurements (measseries.h); these are
// the pieces they share.
#pragma once

#include <cstdint>

#include "domain/database/treerecords.h"
#include "domain/kinds/measurement.h"

constexpr int32_t kRelationAlarm = 0;
constexpr int32_t kRelationWarning = 1;
constexpr int32_t kRelationMeasurements = 2;
constexpr int32_t kRelationCount = 3;
// Byte of the FFT settings block that holds the band tolerance of the alarm/warning lines (f64).
constexpr int32_t kFFTBlockToleranceOffset = 72;

// The contribution of a type's stored counters to its locations: [0] the sign of stored [0]; [1] the
// sign of stored [1] when stored [0] is not above 0, else 0; [2] stored [2].
void RelationsContribution(const int32_t* stored, int32_t* out);
// counters := counters + delta, each at least 0; passed (may be null) := the change let through.
void RelationsAddClamped(int32_t* counters, const int32_t* delta, int32_t* passed);
// 1 when all three are 0.
int32_t RelationsZero(const int32_t* counters);

// Alert bits (kAlertHitAlarm, kAlertHitWarning of meatypes.h) of one measurement of a non-spectrum
// type: every row of the kind with flag bit 2 (channel j for the j-th such row) tested with
// AlertValueCheck on element 0. 0 for a null kind or block.
int32_t MeasurementAlertsGet(CRVXMea* kind, const uint8_t* block, int32_t code);
// Alert bits of one spectrum measurement: the kind takes the location's mask lines and settings and
// the type's alarm/warning lines, then the lines of channel 0 (and channel 1 for two channels) are
// checked with the band tolerance of the type's FFT settings block. -1 when the kind is not a spectrum
// or a list cannot be made.
int32_t SpectrumAlertsGet(CRVXMea* kind, CRVXTreeRecords::LocationStruct* owner,
                          CRVXTreeRecords::PointStruct* type);
