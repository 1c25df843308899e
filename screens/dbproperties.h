// The database's name: the dialog the measurement toolbar's Edit opens on a database node, and the
// write of the name into both property records of the database (the measurement tree's and the route
// tree's), which either both take it or neither does.
#pragma once

#include <cstdint>

class CUIBenchMain;
class CRVXDbMea;

// Results of DatabaseNameWrite.
enum enumDatabaseNameWrite : int32_t {
  eNameWritten = 1,
  eNameNoDatabase = 0,
  eNameRead0Failed = -1,    // property 0 could not be read: nothing written
  eNameWrite0Failed = -2,   // property 0 could not be written: nothing written
  eNameRead1Failed = -3,    // property 1 could not be read: property 0 was put back
  eNameWrite1Failed = -4,   // property 1 could not be written: property 0 was put back
  eNameRestoreFailed = -5,  // property 1 failed and property 0 could not be put back (the names differ)
};

// Puts the name as field 1 (after the first 0x01 0x01) of the texts of property 0 and property 1; then
// property 0 is read again, so that the database's caption follows. An enumDatabaseNameWrite result.
int32_t DatabaseNameWrite(CRVXDbMea* database, const char* name);

class CUIDatabasePropertiesDialog {
 public:
  // Opens the name dialog of database n. 1; 0 without application.
  static int32_t Open(CUIBenchMain* app, uint16_t n);
};
