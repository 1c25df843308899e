/*
 * Builds the data root from the configuration file, keeps its databases and route handles in step
 * while it runs, and writes its state back when destroyed. The constructor loads the settings
 * first, as the database names come from one of them, and passes each name to DatabaseAdd.
 * DatabaseAdd and DatabaseClose work on both linked lists together, so that a position means the
 * same database in each. The destructor turns the list and the device mask back into setting texts
 * before the file is written.
 */
#include "domain/dataroot/dataroot.h"

#include <new>

#include "domain/bearings/bearings.h"
#include "domain/dataroot/config.h"
#include "foundation/base/text.h"

namespace {

// Element index of the list that first begins; null past the end.
template <class T>
T* ElementAt(T* first, uint16_t index) {
  T* p = first;
  // The test of p comes first, so a list that is too short ends in null: index 2 on two elements
  // steps twice and stops there.
  for (uint16_t i = 0; p && i < index; ++i) p = p->next;
  return p;
}

// Number of elements of the list that first begins; 0 for none.
template <class T>
int32_t ElementCount(T* first) {
  return first ? first->ItemCount() : 0;
}

// Unlinks and deletes the element at index of the list that *first begins, moving *first to its
// successor when it was the first. 1 done; 0 nothing there.
template <class T>
int32_t ElementDelete(T** first, uint16_t index) {
  T* p = ElementAt(*first, index);
  if (!p) return 0;
  // The head moves on before the delete, as p->next cannot be read afterwards and *first would
  // point to a deleted element.
  if (p == *first) *first = p->next;
  delete p;  // the element unlinks itself
  return 1;
}

}  // namespace

// --- Construction and destruction ---

CRVXMain::CRVXMain() {
  copyBuffer.location.Clear();
  ConfigLoad();
  CStr& list = settings[eSettingDatabases];
  if (list.TextIsBlank()) list.TextSet(kDatabaseDefault);
  TextSpan field;
  for (int32_t n = 0; TextFieldFind(list, n, kDatabaseSeparator, 0, &field); ++n) {
    DatabaseAdd(field.start, field.length, nullptr);  // a name refused here drops out of the list
  }
  bearings.reset(new (std::nothrow) CPLBearings());
}

CRVXMain::~CRVXMain() {
  CStr& list = settings[eSettingDatabases];
  if (list.text) list.BufferClear(0);
  for (CRVXDbMea* db = databases; db; db = db->next) {
    // The separator goes in only once a name is there and has none at its end, so A.db and B.db
    // give one separator between them and none after.
    if (!list.TextIsBlank() && !TextEndsWith(list.text, kDatabaseSeparator))
      list.TextAppend(kDatabaseSeparator);
    list.TextAppend(db->databaseFile.FileNameGet());
  }
  TListAuto<CRVXDbMea, int>::ListDelete(&databases);
  TListAuto<CRVXDbRoute, int>::ListDelete(&routes);
  bearings.reset();
  communication = nullptr;  // lent: its owner deletes it
  // Must come before ConfigWrite, or the file would get the mask text read at start instead of the
  // current mask.
  DeviceMaskToText(deviceMask, settings[eSettingDeviceMask]);
  ConfigWrite();  // a failure is not reported: the old file stays as it was
}

CRVXComm::~CRVXComm() {
  // reset stores null before it deletes, so AppGet returns null and the status methods do nothing
  // while the application's destructor runs.
  m_pApp.reset();
}

CRVXAppInterface* CRVXComm::AppSet(CRVXAppInterface* app) {
  // Without this test, setting the same object again would delete it and keep a pointer to it.
  if (app != m_pApp.get()) m_pApp.reset(app);
  return app;
}

// --- Settings and configuration ---

int32_t CRVXMain::ConfigLoad() {
  // The list pointers are set to null without deleting elements, so this must run before any
  // database is registered.
  databases = nullptr;
  routes = nullptr;
  bearings.reset();
  communication = nullptr;
  SettingsAlloc();
  // Defaults go in before the read, so settings that a short file does not reach keep theirs.
  SettingsDefault();
  const int32_t read = ConfigRead();
  deviceMask = DeviceMaskFromText(settings[eSettingDeviceMask].text);
  copyBuffer.filled = 0;
  return read;
}

int32_t CRVXMain::SettingsAlloc() {
  return ::SettingsAlloc(settings, kSettingCount);
}

int32_t CRVXMain::SettingsDefault() {
  ::SettingsDefault(settings, kSettingCount);
  return 1;
}

int32_t CRVXMain::ConfigRead() {
  return ConfigFileRead(configFile, settings, kSettingCount, layoutSettings, kLayoutSettingCount);
}

int32_t CRVXMain::ConfigWrite() {
  return ConfigFileWrite(configFile, settings, kSettingCount, layoutSettings, kLayoutSettingCount);
}

CStr* CRVXMain::SettingGet(int32_t n) {
  return n >= 0 && n < kSettingCount ? &settings[n] : nullptr;
}

int32_t CRVXMain::DiagramLegendSettingNormalize() {
  return ::DiagramLegendSettingNormalize(settings[eSettingLegend]);
}

// --- Databases ---

int32_t CRVXMain::DatabaseAdd(const char* name, int32_t length, uint16_t* index) {
  // Both lists must be equally long before anything is made, since the route takes its index from
  // the database count. Counts 0 and 2, 2 and 0, and 4 and 3 give the three different refusals.
  const int32_t databaseCount = ElementCount(databases);
  const int32_t routeCount = ElementCount(routes);
  if (databaseCount == 0 && routeCount != 0) return eDatabaseRoutesWithoutDatabases;
  if (databaseCount != 0 && routeCount == 0) return eDatabaseDatabasesWithoutRoutes;
  if (databaseCount != routeCount) return eDatabaseCountsDiffer;
  if (DatabaseNameCheck(name, length) == 0) return eDatabaseListed;
  CRVXDbMea* db = new (std::nothrow) CRVXDbMea(name ? name : "", TextLengthLimit(name, length));
  if (!db) return eDatabaseNoObject;
  if (databases) {
    databases->ItemLast()->ListInsertAfter(db);
  } else {
    databases = db;
  }
  const int32_t count = ElementCount(databases);
  // Positions are 16 bits wide: 0x10000 elements still fit, the last at 65535, and one more would
  // wrap to 0.
  if (count < 1 || count > 0x10000) {
    if (databases == db) databases = nullptr;
    delete db;
    return eDatabaseNotCounted;
  }
  const uint16_t position = static_cast<uint16_t>(count - 1);
  if (index) *index = position;
  CRVXDbRoute* route = new (std::nothrow) CRVXDbRoute(position);
  if (!route) {
    // The route list has nothing at this position yet, so only the new database is removed.
    DatabaseClose(position);
    return eDatabaseNoRoute;
  }
  if (routes) {
    routes->ItemLast()->ListInsertAfter(route);
  } else {
    routes = route;
  }
  if (ElementCount(routes) == count) return eDatabaseAdded;
  DatabaseClose(position);
  return eDatabaseRouteMiscounted;
}

int32_t CRVXMain::DatabaseNameCheck(const char* name, int32_t length) {
  // Copied to cut the name at length, so that whole names can be compared: "D.dbXYZ" with length 4
  // is checked as "D.db".
  const CStr wanted(name, length);
  for (CRVXDbMea* db = databases; db; db = db->next) {
    const char* listed = db->databaseFile.FileNameGet();
    // The whole names: a listed name that only begins with the wanted one is another file.
    if (TextCompare(listed, wanted.text ? wanted.text : "", kCompareIgnoreCase, -1)) return 0;
  }
  return 1;
}

CRVXDbMea* CRVXMain::DatabaseGet(uint16_t index) {
  return ElementAt(databases, index);
}

CRVXDbRoute* CRVXMain::RouteDbGet(uint16_t index) {
  return ElementAt(routes, index);
}

int32_t CRVXMain::DatabaseClose(uint16_t index) {
  const int32_t removed = ElementDelete(&databases, index) + ElementDelete(&routes, index);
  // Routes behind the removed one have moved down by one, so the whole list is numbered again:
  // after closing 0 of three, 1 and 2 become 0 and 1.
  uint16_t position = 0;
  for (CRVXDbRoute* route = routes; route; route = route->next) route->databaseIndex = position++;
  return removed > 0 ? 1 : 0;
}

// --- Panes and status ---

void CRVXMain::StatusShow(const char* text) {
  CRVXAppInterface* app = AppGet();
  if (app) app->ProgressTextShow(text);
}

void CRVXMain::StatusHide() {
  CRVXAppInterface* app = AppGet();
  if (app) app->ProgressHide();
}

// --- Title block ---

CStr& CRVXMain::HeaderTextBuild(CStr& text) {
  static const enumTextId kHeaderTexts[] = {eTextProgramFamily, eTextProgramVersion, eTextProgramMadeFor,
                                            eTextProgramBuiltOn};
  for (uint32_t i = 0; i < sizeof kHeaderTexts / sizeof kHeaderTexts[0]; ++i) {
    if (i > 0) text.TextAppendInPlace(" ", -1);
    text.TextAppendInPlace(texts.TextGet(kHeaderTexts[i]), -1);
  }
  return text;
}
