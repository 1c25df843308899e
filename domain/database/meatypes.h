// Measurement types: the per-type knowledge that screens, transfers, views and alert counting share.
//
// A measurement type (a PointData record, CRVXDbMea::PointStruct) says what is measured at a point: one
// of 18 type codes (kMeaTypeCount; kMeaTypeNone = 19 stands for none), its parameter bytes and its alert
// limits. This module holds, per type code: the name (an application text), the collector variants that
// offer it, the parameter rows and their defaults, the alert channels with their limit pairs and the
// tests against them, the one-line parameter text, the code text that identifies a type with its key
// parameters, and the rule by which a transfer finds the same measurement type in a chain.
//
// Type codes: 0 Acceleration, 1 Velocity, 2 Displacement, 3 V/D, 4 Bearing condition - impact pulses
// (model 724), 5 Temperature, 6 Revolutional speed, 7 Vibration phase, 8 FFT, 9 Balancing, 10 Cavitation,
// 11 Bearing condition - envelope, 12 Bearing condition - impact pulses, 13 Bearing condition - kurtosis,
// 14 Timing, 15 Free vibration, 16 Coasting start / end, 17 LTR.
//
// Device variants (bit n of a variant mask is device type n): 0 model 724 V4.1, 1 model 2860 V2.1,
// 2 model 2860 V2.2, 3 model 724 V4.3, 4 model 613 V5.0, 5 model 724 V3.0, 6 Sonvek KR480.
//
// Alert-limit block: f64 values, little-endian, in pairs {alarm, warning} per channel; a limit counts as
// set when its magnitude is at least kValueTolerance (1e-300). Channel offsets by type:
//   0-2   "RMS" 0, "P-K" 16, "P-P" 32            3   "RMS V" 0, "RMS D" 16, "P-P D" 32
//   4, 11, 12  "AVG" 0, "Peak" 16                  5   "T" 0;  6 "RPM" 0;  10 "Cav" 0;  13 "KRT" 0
//   7     0 "RMS 1x" at 0, 1 "Phase 1x" at 48, 2 "RMS 0x" at 16, 3 "Phase 0x" at 64; the f64 at 32 and
//         40 are the references (centres) of the phase channels 1 and 3.
// Types 8, 9 and 14-17 have no limits (the block of an FFT type holds its alarm/warning line list).
//
// Parameter bytes as the domain reads them (row: byte), rows being the parameter editor's rows:
//   0-3      0: band-pass filter 0..9                 6   0: byte 0 (no text)
//   7        0: input 0..2; 4: phase mode (below 3 the harmonic is shown, not 0 "Phase difference");
//            6: byte 9 harmonic number
//   8, 15    0: input 0..6 (3..6 envelopes); 1: envelope filter 0..6 (inputs 3..6 only);
//            2: frequency range 0..11; 9: byte 13 number of averages
//   11, 13   0: band filter 0..7
//   14       0: input 0..2; 1: sample time 0..8 (table by byte 15); 7: byte 15 number of averages
//   16       0: input 0..2; 2, 3: f64 speeds at bytes 2 and 10 (their order gives the direction);
//            5: byte 26 harmonic count
//   17       0: u16 at bytes 0-1 source type (0-3, 10-13); 1: byte 2 filter of the source type
//
// Every text handed out points into the application text table, into a literal or into a shared buffer
// named below; callers never free them.
#pragma once

#include <cstdint>

#include "domain/database/treerecords.h"
#include "foundation/base/str.h"

class CRecord;
class CRecordLocation;

// --- Names and lists ---

// The application text that names the type ("" for a code outside 0..17). Types 4 and 12 share a name.
const char* MeaTypeName(int32_t code);
// The device-variant mask of the type (bit n: device type n offers it); 0 outside 0..17.
uint32_t MeaTypeVariantMask(int32_t code);
// The variant mask with which a type is listed without variant names (types 0-2 and 6 are offered by
// every variant that matters).
constexpr uint32_t kVariantMaskUnnamed = 95;

// Appends to the text of a choice offered by the variants of mask the short names of those that are
// also enabled (BitMaskTextBuild without limit), when enabledMask has more than one bit set and mask is
// not kVariantMaskUnnamed; otherwise leaves the text. Returns the text ("" when it has no buffer).
const char* VariantNamesAppend(uint32_t mask, CStr& text, uint32_t enabledMask);
// Sets the text (growing it) to the type's name; when the name is not blank, appends the names of the
// variants that offer the type (VariantNamesAppend with the type's variant mask). Returns the text ("" for a
// blank name: the text is then emptied). Callers pass the data root's device-variant mask.
const char* MeaTypeListText(int32_t code, CStr& text, uint32_t enabledMask);
// Appends the short names of the set bits 0..6 of mask, joined by ",", behind " / " when the text is
// not blank (the text grows). When limit is not negative and more than limit bits are set, the number
// of set bits ("%u") is appended instead. Nothing is done for an empty mask. Short names: "D724 4.1",
// "D2860 2.1", "D2860 2.2", "D724 4.3", "D613 5.0", "D724 3.0", "D613 5.1". Returns the text ("" when
// it has no buffer).
const char* BitMaskTextBuild(uint32_t mask, CStr& text, int32_t limit);

// --- Sizes and small operations ---
// (AlertLimitsSize and TypeParamsSize are declared with the tree records.)

// The number of parameter rows the type's editor shows: 0-3, 6, 11, 13 1; 7 and 16 7; 8 10; 14 8;
// 15 13; 17 6; 4, 5, 9, 10, 12 0; -1 outside 0..17.
int32_t TypeParamsCount(int32_t code);
// The frequency range of an FFT range code in Hz: 100, 200, 400, 800, 1000, 1600, 2000, 3200, 4000,
// 6400, 12800, 25600 for 0..11; 0 for any other code.
int32_t FFTRangeFromCode(int32_t code);
// The percent cut to a multiple of 5 towards zero, then limited to 0..100.
int32_t PretriggerPercentRound(int32_t percent);
// 1 for the types an LTR type may record (0-3, 10-13), else 0.
int32_t MeaTypeLTRAllowed(int32_t code);
// The unit texts of the LTR sources by index: 0 "m/s2", 1 "mm/s", 2 "um"; "" otherwise.
const char* MeaUnitText(int32_t index);
// 1 when the row counts for the type, else 0: 0-3, 11, 13 row 0; 7 rows 0, 4, 6; 8 and 15 rows 0, 2,
// 9, and row 1 when byte0 (parameter byte 0) is 3..6; 14 rows 0, 1, 7; 16 rows 0, 2, 3, 5; 17 rows 0,
// 1; no row of any other type or code.
int32_t TypeParamUsed(int32_t row, uint8_t byte0, int32_t code);

// --- Alerts ---

// The number of alert channels of the type: 0-3 3; 4, 11, 12 2; 5, 6, 10, 13 1; 7 4; others 0.
int32_t AlertChannelCount(int32_t code);
// The caption of an alert channel (table above). Type 8 takes the captions of type 7; types 5 and 6
// give their caption for any channel; a channel the type lacks gives "". Built in one shared 128-byte
// text, emptied on each call: the result is valid until the next call.
const char* AlertChannelName(int32_t code, int32_t channel);
// The address of the channel's {alarm, warning} pair in the block; null for a null block or a channel
// the type lacks. The block is a CBuffer's data (8-byte aligned) of at least AlertLimitsSize (code)
// bytes.
double* AlertLimitPairGet(uint8_t* block, int32_t channel, int32_t code);
// The address of one value of channel n (a row of the measurement kind evaluated against alerts):
// limit 0 the alarm limit, 1 the warning limit, 2 the reference of a phase channel (type 7, channels 1
// and 3 only: bytes 32 and 40); null for a null block or a value the type lacks.
double* AlertLimitGet(uint8_t* block, int32_t code, int32_t channel, int32_t limit);
// For value index n of a phase measurement: the phase channel (n - 1) / 2 for n = 1 or 3; -1 for an
// even n, -2 for a negative n, -3 for n of 5 and above.
int32_t AlertPhaseChannelOfValue(int32_t n);

// Results of AlertLimitsAnySet and the alert states.
constexpr int32_t kAlertStateActive = 1;     // some limit set: "Active"
constexpr int32_t kAlertStateInactive = 0;   // none set: "Inactive"
constexpr int32_t kAlertStateNone = -1;      // the type has no alerts, or not that channel: "None"
constexpr int32_t kAlertStateBadCode = -2;   // a code outside 0..17: ""
constexpr int32_t kAlertStateNoBuffer = -4;  // the structure's block cannot be had: ""

// Whether a limit of the channel (channel -1: of any channel) is set: kAlertStateActive, Inactive, None
// (types 8, 9, 14-17, a channel the type lacks) or BadCode. With all channels types 0-3 test their
// three pairs, 4/11/12 two, 5/6/10/13 one, 7 the four pairs at 0, 16, 48 and 64. A null block reads as
// no limit set.
int32_t AlertLimitsAnySet(int32_t channel, int32_t code, const uint8_t* block);
// The same state with its text when text is not null: "Active", the application text "Inactive",
// "None", or "" for a bad code.
int32_t AlertStateText(int32_t channel, int32_t code, const uint8_t* block, const char** text);

// Bits of the result of AlertValueCheck.
constexpr int32_t kAlertHitAlarm = 1;
constexpr int32_t kAlertHitWarning = 2;

// Tests value v of row j (from 0) of the measurement kind's rows evaluated against alerts. Type 7 with
// j = 1 or 3 (a phase channel c = (j - 1) / 2): reference R at byte 32 + 8c, alarm half-width A at
// 48 + 16c, warning half-width W at 56 + 16c; when A is set, v > R + A or v < R - A is an alarm, each
// edge tested only when it is itself set (magnitude at least 1e-300); the same with W for a warning.
// Every other row: v strictly above a set alarm limit (AlertLimitGet (j, 0)) is an alarm, strictly above
// a set warning limit (AlertLimitGet (j, 1)) a warning. Returns the kAlertHit bits found (both may be
// set); 0 for a null block, a type or row without limits. A limit that is not a finite number counts
// as not set.
int32_t AlertValueCheck(const uint8_t* block, int32_t code, int32_t row, double v);

// --- A measurement type's structure ---
// These act on a CRVXDbMea::PointStruct; its blocks are grown by its accessors where said.

// Writes the default parameters of the structure's type code into its parameter block, grown to 28
// bytes first (TypeParamsGet):
//   0-3, 6, 11: byte 0 := 0 (the other bytes stay); 13: byte 0 := 6;
//   7: bytes 0-9 zero, byte 1 = 2, byte 2 = 1, f32 2.0 at 5-8, byte 9 = 2;
//   8: bytes 0-13 zero, byte 3 = 1, u16 2 at 6-7, byte 13 = 1;
//   14: bytes 0-15 zero, byte 5 = 2, byte 15 = 1;  15: bytes 0-17 zero, bytes 3, 4, 6, 13 = 1, 2, 2, 1;
//   16: byte 0 = 0, byte 1 = 1, f64 2.0 at 2 and 10, f64 1/60 at 18, byte 26 = 2, byte 27 = 0;
//   17: bytes 0-13 zero, byte 3 = 1, u32 1 at 5-8 and at 9-12, byte 13 = 2;
//   4, 5, 9, 10, 12: all 28 bytes zero.
// 1 written; 0 for a code outside 0..17 (nothing changes) or when the block cannot be had.
int32_t PointTypeParamsDefault(CRVXTreeRecords::PointStruct& point);
// Sizes the blocks of the structure as the type editor stores a measurement type: the alert-limit
// block at the type's table size (AlertLimitsSize), the parameter block at TypeParamsSize (a spectrum
// type's alarm-line list, which its view writes into the alert block, is put in after this). 1; 0 when
// a block cannot be had (both stay as they were).
int32_t PointBlocksStoredSize(CRVXTreeRecords::PointStruct& point);
// TypeParamUsed for the structure's code and parameter byte 0.
int32_t PointTypeParamUsed(const CRVXTreeRecords::PointStruct& point, int32_t row);
// The alert state over all channels of the structure (its block grown to 80 bytes first):
// AlertLimitsAnySet (-1, ...), or kAlertStateNoBuffer.
int32_t PointAlertStateGet(CRVXTreeRecords::PointStruct& point);
// The same with its text as AlertStateText gives it ("" for kAlertStateNoBuffer).
int32_t PointAlertStateText(CRVXTreeRecords::PointStruct& point, const char** text);

// Appends the one-line parameter text of the type behind the text's current end, every piece cut to
// the text's buffer (the text never grows):
//   0-3: the band-pass filter; 11, 13: the band filter; 4, 5, 6, 9, 10, 12: nothing;
//   7: when byte 4 is below 3: "Phase difference" when byte 4 is not 0, then " %ix " with byte 9; then
//      the input;
//   8, 15: the input, " ", the frequency range (the part appended so far is then cut before a " / "
//      that is not at its start); for inputs 3..6 " " and the envelope filter; with byte 13 of 2 or
//      more " #" and byte 13;
//   14: the input, " ", the sample time (table by byte 15); with byte 15 of 2 or more " #" and byte 15;
//   16: "Coasting begin" (the speed at byte 10 exceeds the one at byte 2 by at least 1e-300) or
//      "Coasting end", " ", the input, " %ix" with byte 26;
//   17: the source type's name, " ", then the band-pass filter (sources 0-3) or the band filter
//      (sources 11, 13) of byte 2.
// Finally the appended part is cut before its first " / " when that is not at its start. A value
// outside its table adds nothing. Parameter bytes missing from the block read as 0. Returns 1; 0 for a
// null structure.
int32_t PointParamsText(const CRVXTreeRecords::PointStruct* point, CStr& text);
// Sets the text (its buffer made at least 64 bytes) to the code text of the type: ":" and the type code,
// then entries "*" row "*" value per type, then ":":
//   0-3: row 0, then "*" n (n must not be negative);  4, 5, 6, 9, 10, 12: "*" n;
//   7: rows 0, 4, 6 (byte 9), "*" n;  8, 15: rows 0, 2, row 1 when used, row 9 (byte 13) when byte 13 is
//   above 1; 11, 13: row 0;  14: rows 0, 1;  16: row 0, "*2*3*" and the direction (1 when the speed at
//   byte 10 exceeds the one at byte 2 by at least 1e-300, else 0), row 5 (byte 26), "*" n;
//   17: row 0 (the u16 at byte 0), row 1 (byte 2), "*" n.
// So velocity with filter 1 and n = 2 gives ":1*0*1*2:". Returns 1; 0 for a null structure, a code
// outside 0..17, a required row not used, a negative n for types 0-3, or no buffer: the text is then
// left empty.
int32_t PointParamsCodeText(const CRVXTreeRecords::PointStruct* point, CStr& text, int32_t valueIndex);

// 1 when two measurement types are the same for a transfer: equal type codes and equal key parameters:
//   0-3, 11, 13 byte 0;  4, 5, 6, 9, 10, 12 (and codes above 17) nothing more;  7 bytes 0, 4, 9;
//   8, 15 bytes 13, 0, 2, and byte 1 when byte 0 is 3 or more;  14 bytes 15, 0, 1;
//   16 bytes 0 and 26 and one direction in both: the speed at byte 10 exceeds the one at byte 2 by at
//      least 1e-300 in both, or the one at byte 2 exceeds the one at byte 10 by as much in both (equal
//      speeds never match);
//   17 the u16 at byte 0 and byte 2.
// Else 0.
int32_t PointsSame(const CRVXTreeRecords::PointStruct& a, const CRVXTreeRecords::PointStruct& b);
// Walks the records of the chain in order with whole-record reads (the database's current record):
// removed records and records that do not read as measurement types are skipped; every other record's
// location is copied into found (may be null) and compared with the key by PointsSame. 1 at the first
// match (it stays the database's current record); 0 when none matches (found then holds the last
// record read) or the chain cannot be walked.
int32_t PointFindSame(CRecord& database, const CRVXTreeRecords::PointStruct& key, int32_t chainId,
                      CRecordLocation* found);
// Appends (cut to the text's buffer) the name of the type whose code stands in the record's data, read
// straight from it; nothing for a record that is not a measurement type or a code above 17. Returns the
// text ("" without buffer).
const char* PointTypeNameAppend(const CRecord& record, CStr& text);
