// A sample working folder for the program: a route database with groups, machines, points and
// measurement types, and the configuration file that lists it and names the collector's COM port.
// scripts/run puts one beside the program before it starts it; the end-to-end test of the program
// builds its own from the same pieces.
//
// Everything is written through the program's own domain (the database object and the data root's
// configuration writer), so the files are exactly what the program itself writes.
#pragma once

#include <cstdint>

#include "domain/database/measdb.h"

// One node of a sample tree, in depth-first order: a location (group, machine, point) or a measurement
// type below the last point.
struct structSampleNode {
  int32_t depth;       // 0 for the top locations; one more for each level below
  int32_t typeCode;    // -1 for a location, else the measurement type code 0..17
  int32_t level;       // for a location: eLevelGroup, eLevelMachine or eLevelPoint
  const char* name;    // the location's name, or the measurement type's own name (may be "")
  uint8_t firstParam;  // parameter byte 0 of a measurement type over its defaults (0xFF: keep them)
};

// The route tree of the sample folder: two plants with machines, points and measurement types the model
// 613 takes.
extern const structSampleNode g_SampleRoutes[];
extern const int32_t g_SampleRouteCount;

// Results of the sample writers.
enum enumSampleWrite : int32_t {
  eSampleDone = 1,
  eSampleNoNodes = 0,
  eSampleBadDepth = -1,      // a node lies more than one level below the one before it
  eSampleWriteFailed = -2,   // a record could not be built or appended
  eSampleOpenFailed = -3,    // the database could not be created or opened
  eSampleNoRoot = -4,        // its property record could not be read
  eSampleCloseFailed = -5,   // the database could not be written back
  eSampleFolderFailed = -6,  // the folder could not be made or entered
  eSampleConfigFailed = -7,  // the configuration file could not be written
};

// Appends the nodes below the chain of an open database (its current record changes). An
// enumSampleWrite result.
int32_t SampleTreeBuild(CRVXDbMea& database, int32_t chainId, const structSampleNode* nodes, int32_t count);

// Creates the database file (its folder made when missing) with the nodes below both of its roots: the
// measurement tree (property 0) and the route tree (property 1); the file is written back and closed.
// An existing file is opened and added to. An enumSampleWrite result.
int32_t SampleDatabaseWrite(const char* fileName, const structSampleNode* nodes, int32_t count);

// The measurement database of the sample folder, its file name inside the folder.
extern const char kSampleMeasurementsFile[];
// The number of measurements of its velocity type for the figures.
constexpr int32_t kSampleVelocityCount = 10000;

// A group or machine of the measurement database.
struct structSampleLocation {
  const char* name;
  const char* signature;
  const char* comment;
};

// A line of a spectrum type's alarm/warning list (frequency, alarm and warning levels in the spectrum's
// unit) or of a point's mask list (frequency only), with its name and whether it is active.
struct structSampleLine {
  double frequency;
  double alarm, warning;
  const char* name;
  int32_t active;
};
// The lines of a spectrum type: its alarm/warning lines (stored in the type's alert block) and the mask
// lines of the point it stands under with their width in Hz (stored in the point's record; the first
// type of a point that names masks gives them).
struct structSampleSpectrumLines {
  const structSampleLine* alarms;
  int32_t alarmCount;
  const structSampleLine* masks;
  int32_t maskCount;
  double maskWidth;
};

// One measurement type of the measurement database with its measurements.
struct structSampleType {
  const structSampleLocation* group;    // a new group when it differs from the one before
  const structSampleLocation* machine;  // a new machine when it differs from the one before
  const char* point;  // the point it stands under (a new point when it differs from the one before)
  uint16_t code;      // measurement type code
  char kind;          // the model 613 kind of its records: 'A' overall values (three channels: RMS,
                      // peak, peak-to-peak), 'G' temperature, 'B' bearing condition, 'C' and 'M' spectrum and
                      // 'I' and 'N' time signal of one and two channels, 'J' and 'O' free vibration of
                      // one and two channels, 'E' phase, 'D' balancing, 'K' coasting, 'L' long-time
                      // recording
  uint8_t inputs;     // phase, coasting and recording: the input mask (bit 0 input A, bit 1 input B);
                      // balancing: 1 one plane, 3 two planes
  const char* comment;
  int32_t count;          // measurements, one a day from 2023-01-01 on (one an hour for large counts)
  double level;           // typical value (RMS, amplitude); every value lies within 1.2 x 2.82 times it
                          // (times e^growth for a rising type)
  double alarm, warning;  // levels of channel 0 (0: none)
  CDate defined;          // hides what is dated before
  double growth = 0.0;    // above 0: the values rise by the factor e^growth from the first measurement to
                          // the last, each within 5 % of that curve (a trend that reaches its levels)
  const structSampleSpectrumLines* lines = nullptr;  // spectra: alarm lines and the point's masks
  // Phase: the centres of the phase channels 1 and 3 in degrees (0: none), and the alarm and warning
  // distances of phase channel 1 from its centre (0: none).
  double centres[2] = {0.0, 0.0};
  double phaseAlarm = 0.0, phaseWarning = 0.0;
};
extern const structSampleType g_SampleTypes[];
extern const int32_t g_SampleTypeCount;

// Creates the measurement database file (its folder made when missing): a plant with measurement types
// of g_SampleTypes with their measurements, the raw records encoded byte by byte from the collector's
// format with values from a fixed seed: among them a velocity type of kSampleVelocityCount
// measurements, an acceleration type with alarm and warning levels, a velocity type whose defined date
// hides its oldest measurements, a type with one measurement and one with none, a velocity type whose
// values rise towards its levels, spectra with alarm lines and their point with mask lines, phase types
// with centres, time signals, free vibrations, coasting and recordings. An enumSampleWrite result.
int32_t SampleMeasurementsWrite(const char* fileName);

// Makes the folder when missing and, inside it, "Database\Routes.db" from the nodes (g_SampleRoutes for
// null) and "TessraComm.cfg" listing it, with the COM port of both transfers; with measurements also
// the sample measurement database, listed after the route database. The working directory is back as
// it was when the call returns. An enumSampleWrite result.
int32_t SampleFolderWrite(const char* folder, int32_t port, const structSampleNode* nodes = nullptr,
                          int32_t count = 0, int32_t measurements = 0);
