#include "tools/sample/sampledata.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "domain/dataroot/config.h"
#include "domain/dataroot/dataroot.h"
#include "domain/dataroot/settings.h"
#include "foundation/base/file.h"

// clang-format off
const structSampleNode g_SampleRoutes[] = {
    {0, -1, eLevelGroup, "Plant A", 0xFF},
    {1, -1, eLevelMachine, "Pump 1", 0xFF},
    {2, -1, eLevelPoint, "Drive end", 0xFF},
    {3, 1, 0, "", 1},    // velocity, 10 Hz - 1 kHz
    {3, 0, 0, "", 0xFF},  // acceleration
    {2, -1, eLevelPoint, "Fan end", 0xFF},
    {3, 1, 0, "", 1},
    {3, 5, 0, "", 0xFF},  // temperature
    {1, -1, eLevelMachine, "Fan 2", 0xFF},
    {2, -1, eLevelPoint, "Bearing", 0xFF},
    {3, 11, 0, "", 0xFF},  // bearing condition - envelope
    {3, 8, 0, "", 0xFF},   // FFT
    {0, -1, eLevelGroup, "Plant B", 0xFF},
    {1, -1, eLevelMachine, "Compressor", 0xFF},
    {2, -1, eLevelPoint, "Inlet", 0xFF},
    {3, 1, 0, "", 1},
    {3, 2, 0, "", 0xFF},  // displacement
};
// clang-format on
const int32_t g_SampleRouteCount = static_cast<int32_t>(sizeof g_SampleRoutes / sizeof g_SampleRoutes[0]);

namespace {

// The data root of the sample writer: settings and configuration file, no application.
class CSampleRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// Appends one node into the chain; its own chain id, or 0 when it could not be written.
int32_t NodeAppend(CRVXDbMea& db, int32_t chain, const structSampleNode& node) {
  db.location.Clear();
  if (node.typeCode < 0) {
    CRVXDbMea::LocationStruct l;
    l.name.TextSet(node.name ? node.name : "");
    l.level = node.level;
    if (db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) return 0;
  } else {
    CRVXDbMea::PointStruct p;
    p.name.TextSet(node.name ? node.name : "");
    p.typeCode = static_cast<uint16_t>(node.typeCode);
    p.TypeParamsDefault();
    if (node.firstParam != 0xFF) {
      uint8_t* params = p.TypeParamsGet();
      if (!params) return 0;
      params[0] = node.firstParam;
    }
    if (db.PointWrite(p) < 1 || db.PointAppend(chain) < 1) return 0;
  }
  return db.location.ownChainId;
}

}  // namespace

int32_t SampleTreeBuild(CRVXDbMea& database, int32_t chainId, const structSampleNode* nodes, int32_t count) {
  if (!nodes || count < 1) return eSampleNoNodes;
  std::vector<int32_t> chains{chainId};  // chains[d]: the chain that takes the nodes of depth d
  for (int32_t i = 0; i < count; ++i) {
    const structSampleNode& node = nodes[i];
    if (node.depth < 0 || node.depth >= static_cast<int32_t>(chains.size())) return eSampleBadDepth;
    chains.resize(static_cast<size_t>(node.depth) + 1);
    const int32_t own = NodeAppend(database, chains.back(), node);
    if (own < 1) return eSampleWriteFailed;
    chains.push_back(own);
  }
  return eSampleDone;
}

int32_t SampleDatabaseWrite(const char* fileName, const structSampleNode* nodes, int32_t count) {
  if (!nodes || count < 1) return eSampleNoNodes;
  CStr folder(fileName, -1);
  PathPartsExtract(folder.text, 2, folder.size);  // drive and folder of the full path
  if (!folder.TextIsBlank() && DirectoryCreateAll(folder.text) < 1) return eSampleFolderFailed;
  CRVXDbMea db(fileName);
  if (db.DatabaseOpenCheck() < 1) return eSampleOpenFailed;
  int32_t result = eSampleDone;
  for (int32_t property = 0; property < 2 && result == eSampleDone; ++property) {
    if (!db.PropertyRead(property)) {
      result = eSampleNoRoot;
      break;
    }
    result = SampleTreeBuild(db, db.location.ownChainId, nodes, count);
  }
  const int32_t closed = db.DatabaseClose();
  if (result == eSampleDone && closed < 1) result = eSampleCloseFailed;
  return result;
}

int32_t SampleFolderWrite(const char* folder, int32_t port, const structSampleNode* nodes, int32_t count) {
  if (!nodes) {
    nodes = g_SampleRoutes;
    count = g_SampleRouteCount;
  }
  std::error_code error;
  const std::filesystem::path before = std::filesystem::current_path(error);
  std::filesystem::create_directories(folder, error);
  std::filesystem::current_path(folder, error);
  if (error) return eSampleFolderFailed;
  int32_t result = SampleDatabaseWrite(kDatabaseDefault, nodes, count);
  if (result == eSampleDone) {
    CSampleRoot root;  // reads a configuration file that is there, registers the route database
    const std::string number = std::to_string(port);
    root.settings[eSettingPortMeasurements].TextSet(number.c_str());
    root.settings[eSettingPortRoutes].TextSet(number.c_str());
    if (root.ConfigWrite() != eConfigWriteAll) result = eSampleConfigFailed;
  }
  std::filesystem::current_path(before, error);
  return result;
}
