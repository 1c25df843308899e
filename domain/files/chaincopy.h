// Merging one measurement database into another: the transmission buffer or an imported file into the
// database the user selected.
//
// The merge (LocationChainCopy) carries a two-level location structure (machines, then their points)
// with their measurement types and measurements from a source database (the transmission buffer, an
// imported file) into a chain of the destination. Locations are found by name, ignoring case, anywhere
// below the destination chain; measurement types by type code and key parameters (PointFindSame). What
// the merge writes is marked as the last transmission (header user bit 3) and every measurement chain
// that receives a measurement is entered in the destination's last-transmission list, so that the
// transfer can be removed and restored (backup.h, which also brings the relation counters up to
// date afterwards).
//
// Measurements (RecordMeaDataChainCopy):
// - Removed source records are passed over at every level: they are deleted data.
// - Model 613 family measurements (device type codes 4 and 6) carry their own date and time (the stamp
//   of their raw record; an invalid stamp counts as the zero date-time). The destination chain is kept
//   in date order among them: a measurement later than the newest one (T, the last live one of the
//   family in the chain) is appended; an earlier one is inserted before the first later one; one whose
//   date-time is already in the chain is not copied again.
// - Measurements of the other families carry no date of their own (the transfer stamps them): they are
//   appended in source order, unless the destination already holds a live measurement with the same
//   device type, device kind, date, time and raw bytes (the same file imported twice).
// A destination whose last measurement belongs to another family does not stop the merge: every source
// measurement is placed by the rules above, so none is dropped without being counted.
//
// Results are int32_t: above 0 success, 0 bad arguments, negative the failed step. Every copy step that
// fails stops the merge; records already copied stay (the transfer's backup and roll-back undo them).
#pragma once

#include <cstdint>

#include "domain/database/measdb.h"

// What a merge did (each call adds to it; zero it first).
struct structChainCopyCount {
  int32_t locations = 0;     // locations created
  int32_t types = 0;         // measurement types created
  int32_t appended = 0;      // measurements appended at the end of a chain
  int32_t inserted = 0;      // measurements inserted before a later one
  int32_t duplicates = 0;    // measurements not copied: already in the destination
  int32_t removed = 0;       // removed source records passed over
  int32_t skipped = 0;       // locations and types left out because creation was not allowed
  int32_t failure = 0;       // the code of the innermost step that failed (0: none)
  int32_t failureLevel = 0;  // where: 1 points (enumChainCopy), 2 types (enumChainCopy),
                             // 3 measurements (enumMeaCopy)
};

// Results of LocationChainCopy.
enum enumChainCopy : int32_t {
  eChainCopyDone = 1,
  eChainCopyBadArguments = 0,     // a database not open, the same database twice, a negative chain
  eChainCopySourceWalk = -1,      // the source chain cannot be walked
  eChainCopySourceRead = -2,      // a source location cannot be read
  eChainCopyLocationWrite = -3,   // writing a new location failed
  eChainCopyLocationAppend = -4,  // appending it failed
  eChainCopyBelowFailed = -5,     // the level below failed (its code in structChainCopyCount::failure)
  eChainCopyFindDamaged = -6,     // the destination chains form a cycle
  eChainCopyTypeRead = -7,        // a source measurement type cannot be read
  eChainCopyTypeWrite = -8,       // writing a new measurement type failed
  eChainCopyTypeAppend = -9,      // appending it failed
};

// Results of RecordMeaDataChainCopy.
enum enumMeaCopy : int32_t {
  eMeaCopyDone = 1,
  eMeaCopyBadArguments = 0,
  eMeaCopyDestinationWalk = -1,  // the destination chain cannot be walked (a damaged record)
  eMeaCopyDestinationRead = -2,  // a destination measurement cannot be read
  eMeaCopySourceWalk = -3,       // the source chain cannot be walked
  eMeaCopySourceRead = -4,       // a source measurement cannot be read
  eMeaCopyNoMemory = -5,         // no room for the picture of the destination chain
  eMeaCopyAppend = -6,           // appending a measurement failed
  eMeaCopyIds = -7,              // no free ids for an inserted measurement
  eMeaCopyInsert = -8,           // inserting a measurement failed
  eMeaCopyDisplayFlags = -9,     // the type's display-flag bytes could not follow an inserted one
  eMeaCopyUnlisted = -10,        // an inserted one stands but the last-transmission list had no memory
};

// Merges the locations of sourceChain in source into destinationChain of destination: for each live
// location of the source chain (a machine) the location of the same name below the destination chain
// is taken, or, when there is none and create is set, a copy with zeroed counters and user bit 3 is
// appended to the destination chain (without create it is left out with everything below it); the
// same for the locations of its own chain (its points), looked up below the machine found or made; then
// each live measurement type of a point is found in the destination point's chain or (create set)
// appended with zeroed counters and user bit 3, and its measurements are merged. An enumChainCopy
// result; count (may be null) receives what was done.
[[nodiscard]] int32_t LocationChainCopy(CRVXDbMea& destination, CRVXDbMea& source, int32_t destinationChain,
                                        int32_t sourceChain, int32_t create,
                                        structChainCopyCount* count = nullptr);

// Merges the measurements of sourceChain (a measurement type's own chain in source) into
// destinationChain (one in destination) by the rules of the file comment. Every measurement written
// gets user bit 3 and fresh ids, and the destination chain is entered in the last-transmission list.
// The display-flag bytes of the type that owns the chain follow an inserted measurement: the bytes of
// the later measurements move up with them and the new one gets 3 (shown, evaluated).
// An enumMeaCopy result; count (may be null) receives what was done.
[[nodiscard]] int32_t RecordMeaDataChainCopy(CRVXDbMea& source, CRVXDbMea& destination,
                                             int32_t destinationChain, int32_t sourceChain,
                                             structChainCopyCount* count = nullptr);
