// The 127 settings of the data root: texts addressed by number, their numbers and defaults, and the
// device-variant mask kept in setting 2.
//
// Each setting is a CStr. Settings 0 and 1 start with 3-byte buffers, all others with 16-byte buffers,
// zero-filled; a buffer grows when a longer text is read into it or appended.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"

constexpr int32_t kSettingCount = 127;

// The settings the program reads by number.
enum enumSetting : int32_t {
  eSettingPortMeasurements = 0,  // COM port number of measurement transfers (decimal)
  eSettingPortRoutes = 1,        // COM port number of route transfers (decimal)
  eSettingDeviceMask = 2,        // device-variant mask (decimal); empty means 80
  eSettingColourFirst = 3,       // 3..116: colour pairs (twelve upper-case hex digits)
  eSettingColourLast = 116,
  eSettingDatabases = 117,     // database file names joined by 0x01 0x01
  eSettingHarmonics = 118,     // whole number of the FFT diagram
  eSettingSubharmonics = 119,  // whole number of the FFT diagram
  eSettingLegend = 120,        // "1" or "0" first, remembered diagram values behind it
  eSettingAlarmFactor = 121,
  eSettingWarningFactor = 122,
  eSettingBandWidth = 123,     // number or percentage ("10%")
  eSettingSeriesSelect = 124,  // how many of the last FFT or free-vibration measurements to select
  eSettingReferenceFrequency = 125,
  eSettingMaskWidth = 126,
};

// The window layout lines behind the settings in the configuration file: texts the windows read and
// write themselves (an empty or malformed one gives the window's default).
enum enumLayoutSetting : int32_t {
  eLayoutMainWindow = 0,         // the main window's place: "left top right bottom maximised"
  eLayoutDatabasesSplit = 1,     // the splitter right of the databases column: "position whole"
  eLayoutMeasurementsSplit = 2,  // the splitter below the measurements pane: "position whole"
};
constexpr int32_t kLayoutSettingCount = 3;

// Initial buffer sizes.
constexpr int32_t kSettingPortSize = 3;
constexpr int32_t kSettingSize = 16;

// The separator between the database file names of setting 117.
extern const char kDatabaseSeparator[];
constexpr int32_t kDatabaseSeparatorLength = 2;
// The database list that replaces a blank setting 117.
extern const char kDatabaseDefault[];

// Device-variant mask: bit n offers device type n (0..6).
constexpr uint32_t kDeviceMaskDefault = 80;  // 0x50: device types 4 and 6
// Setting 2 texts of this many characters or more read as 0 (and so as the default).
constexpr int32_t kDeviceMaskTextLimit = 52;

// Gives each of the count settings its first buffer (3 bytes for settings 0 and 1, 16 for the others),
// zero-filled. Returns 1.
int32_t SettingsAlloc(CStr* settings, int32_t count);
// The diagram legend setting (setting 120): its text must begin with "1" or "0". When it is empty
// (trailing blanks ignored) or begins with anything else, it becomes "0" (the buffer grows when needed).
// Returns the length of the text; 0 for a setting without a buffer, which is left alone.
int32_t DiagramLegendSettingNormalize(CStr& setting);

// Gives every setting its default, in number order: 0 and 1 "1"; 118 and 119 "100"; 124 "0"; 121 "1.09";
// 122 "1.03"; 123, 125, 126 "10%"; 120 through the legend normalisation (empty becomes "0"); every other
// setting is emptied and settings 3..116 then get their colour pair from the palette; 2 and 117 stay
// empty. count must be kSettingCount. Returns 1; 0 for a null table or another count.
int32_t SettingsDefault(CStr* settings, int32_t count);

// The device-variant mask of a setting 2 text: blanks removed, the leading decimal number rounded to
// the nearest whole number. An empty text, one of 52 characters or more, one without a number, 0, and
// any value that is not a whole number from 1 to 4294967295 after rounding (negative, too large, not
// finite) give kDeviceMaskDefault.
uint32_t DeviceMaskFromText(const char* text);
// Sets the text to the mask as an unsigned decimal number (growing it when needed). Returns the text.
char* DeviceMaskToText(uint32_t mask, CStr& text);
