// The data root: the one object that holds what the program keeps for the whole run: the list of
// measurement databases with their route handles, the 127 settings and the configuration file they
// live in, the bearing catalogue, the application's text provider, the copy buffer of the trees and the
// application object; it reaches the communication manager, which the program's start-up unit owns and
// lends to it.
//
// The program has exactly one, the global g_RVXComm, built in static storage before the entry point and
// destroyed at process exit: the program's start-up unit defines it, makes the communication manager
// and lends it to it, then creates the application object with new and hands it over (CRVXComm::AppSet). At
// exit CRVXComm's destructor deletes the application object first, so that the databases are still listed
// while its windows are destroyed, and then CRVXMain's destructor writes setting 117, the mask and the
// configuration file.
//
// Screens, jobs and views name a database by its index: its u16 position in the database list. Route
// handle n always stands for database n.
//
// Files are named relative to the working directory: "TessraComm.cfg", the database names of setting
// 117 (by default "Database\Routes.db") and the bearing catalogue "Database\Bearing.db".
#pragma once

#include <cstdint>
#include <memory>

#include "domain/bearings/bearings.h"
#include "domain/database/measdb.h"
#include "domain/dataroot/appinterface.h"
#include "domain/dataroot/settings.h"
#include "foundation/base/file.h"
#include "foundation/base/str.h"
#include "foundation/db/record.h"
#include "foundation/texts/texttable.h"

class CRVXCommunication;
class CRVXMain;

// Results of CRVXMain::DatabaseAdd.
enum enumDatabaseAdd : int32_t {
  eDatabaseAdded = 1,
  eDatabaseRoutesWithoutDatabases = 0,  // the database list is empty but the route list is not
  eDatabaseDatabasesWithoutRoutes = -1,
  eDatabaseCountsDiffer = -2,
  eDatabaseListed = -3,    // a database of that file name is listed already
  eDatabaseNoObject = -4,  // the database object could not be made
  eDatabaseNotCounted = -5,
  eDatabaseNoRoute = -6,  // the route handle could not be made (the database is closed again)
  eDatabaseRouteMiscounted = -7,
};

class CRVXMain {
 public:
  // The record copy buffer of the measurement and route trees (the screens keep the copied node's
  // tree item themselves).
  struct structCopyBuffer {
    structRecordKey key;       // zeroed at start
    CRecordLocation location;  // the copied record's header
    int32_t filled = 0;        // 0: the buffer is empty
  };

  // The communication manager lent by its owner (the program's start-up unit: CommunicationMake of the
  // device layer); null without one. The root never deletes it.
  CRVXCommunication* communication = nullptr;
  CRVXDbMea* databases = nullptr;         // first element of the database list (owned); null: none
  CRVXDbRoute* routes = nullptr;          // first element of the route list (owned)
  std::unique_ptr<CPLBearings> bearings;  // the bearing catalogue, created without a file name
  CLocalityRVX texts{kCountryDefault, kLanguageDefault};
  CFile configFile;  // named when the file is first read
  CStr settings[kSettingCount];
  // The window layout (enumLayoutSetting), kept behind the settings in the configuration file; empty
  // (the windows' defaults) until read or set.
  CStr layoutSettings[kLayoutSettingCount];
  uint32_t deviceMask = 0;  // bit n offers device type n; from setting 2 at start, back into it at exit
  structCopyBuffer copyBuffer;

  // Loads the settings (defaults, then the configuration file over them), takes the mask from setting 2,
  // puts "Database\Routes.db" into a blank setting 117, registers every database named there without
  // opening any file, then creates the bearing catalogue.
  CRVXMain();
  // Writes the listed database names into setting 117, deletes the databases, the route handles and the
  // catalogue, forgets the manager, writes the mask into setting 2 and writes the configuration file.
  virtual ~CRVXMain();
  CRVXMain(const CRVXMain&) = delete;
  CRVXMain& operator=(const CRVXMain&) = delete;

  // The application object; null before it exists and after it is deleted.
  virtual CRVXAppInterface* AppGet() = 0;

  // --- Settings and configuration ---

  // Clears the database-list, catalogue and manager pointers, then SettingsAlloc, SettingsDefault,
  // ConfigRead and the mask from setting 2, then empties the copy buffer. Returns the ConfigRead result.
  int32_t ConfigLoad();
  // The 127 first buffers (settings.h). Returns 1.
  int32_t SettingsAlloc();
  // Every default (settings.h). Returns 1.
  int32_t SettingsDefault();
  // Reads "TessraComm.cfg" over the settings: an enumConfigRead result (config.h).
  int32_t ConfigRead();
  // Writes the settings to the configuration file's name: an enumConfigWrite result (config.h).
  int32_t ConfigWrite();
  // Setting n for 0 <= n <= 126; null otherwise.
  CStr* SettingGet(int32_t n);
  // The legend mode of setting 120 (the diagrams call it when they read the setting): the text becomes
  // "0" unless it begins with "1" or "0" (trailing blanks ignored; the buffer grows when needed). The
  // length of the text; 0 when the setting has no buffer (it is left alone). SettingsDefault gives
  // setting 120 its default the same way.
  int32_t DiagramLegendSettingNormalize();

  // --- Databases ---

  // Registers the database file of length characters of name (the length rule of str.h) without opening
  // it: a new database object at the end of the database list and a route handle at the end of the
  // route list. An enumDatabaseAdd result; on success the new index is stored in *index when given.
  int32_t DatabaseAdd(const char* name, int32_t length, uint16_t* index = nullptr);
  // 1 when no listed database has that file name, 0 when one has: the whole names compared, letters
  // ignoring case (so "x.db" is not taken for "x.db2").
  int32_t DatabaseNameCheck(const char* name, int32_t length);
  // The database at position index; null past the end or when the list is empty.
  CRVXDbMea* DatabaseGet(uint16_t index);
  // The route handle at position index; null past the end.
  CRVXDbRoute* RouteDbGet(uint16_t index);
  // Removes and deletes the database and the route handle at position index (the database closes its
  // file without asking), then gives every remaining route handle its position as its database index.
  // 1 something was removed; 0 nothing stood at that position.
  int32_t DatabaseClose(uint16_t index);

  // --- Status (through the application object; nothing without one) ---

  // Shows the text in the application's progress dialog and processes pending messages.
  void StatusShow(const char* text);
  // Empties and closes the progress dialog and processes pending messages.
  void StatusHide();

  // --- Title block ---

  // Appends application texts 0, 1, 8 and 9 separated by blanks, each cut to the free space of the
  // buffer (it never grows). Returns text.
  CStr& HeaderTextBuild(CStr& text);
};

class CRVXComm : public CRVXMain {
 public:
  CRVXComm() = default;
  // Deletes the application object before CRVXMain's destructor runs.
  ~CRVXComm() override;

  // The application object; null before it exists and after it is deleted.
  CRVXAppInterface* AppGet() override { return m_pApp.get(); }
  // Takes ownership of the application object (a previous one is deleted). Returns it.
  CRVXAppInterface* AppSet(CRVXAppInterface* app);

 private:
  std::unique_ptr<CRVXAppInterface> m_pApp;
};

// The program's data root; defined by the program's start-up unit.
extern CRVXComm g_RVXComm;
