// "Send selected result to device." from the results toolbar of a balancing type, through a real COM
// port: the collector simulator serves a pseudo-terminal linked as a COM port of the Wine prefix
// (device/testutil/serialpty_fixture.sh runs each case of balancingsend_cases.sh against a fresh simulator
// and compares its memory dump afterwards). The program is the client's (view flags 0x3FF) on the sample
// measurement database; the button is clicked with the mouse messages of a click.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/manager/communication.h"
#include "device/model613/commd613.h"
#include "device/testutil/serialpty_testutil.h"
#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "screens/measurements/measurements.h"
#include "screens/shell/databases.h"
#include "screens/testutil/program_testutil.h"
#include "screens/trees/meadata.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"
#include "views/frame/mea.h"
#include "views/frame/meatablemenu.h"
#include "views/kinds/meafactory.h"
#include "views/testutil/sampleclient_testutil.h"

namespace {

using namespace programtest;

class BalancingSend : public ::testing::Test {
 protected:
  void SetUp() override {
    port = serialpty::PortNumberGet();
    ASSERT_GT(port, 0) << "KD_TEST_COM not set: run this program through serialpty_fixture.sh";
    ASSERT_TRUE(client.Start([this](CRVXComm& root) {
      manager = CommunicationMake(root);
      ASSERT_NE(root.communication, nullptr);
      root.communication->SettingSet(eSettingMeaPort, port);
      root.communication->SettingSet(eSettingRoutePort, port);
    }));
    root = client.root;
    app = client.app;
  }
  void BalancingSelect(int32_t planes) { ASSERT_TRUE(client.BalancingSelect(planes)); }
  CMeasurements* Series() { return client.Series(); }
  CUIMeaTableMenu* Menu() {
    CUIMea* view = dynamic_cast<CUIMea*>(app->measurements->view.get());
    return view && view->results ? view->results->menu : nullptr;
  }
  int32_t ButtonPosition(int32_t command) { return sampleclient::ToolbarPosition(Menu(), command); }
  void Click(int32_t command) { ASSERT_TRUE(sampleclient::ToolbarClick(Menu(), command)); }
  std::string Information() {
    CUIDialogEdit* dialog = app->informationDialog.get();
    return dialog && dialog->StateHas(eStateVisible) && dialog->edit->text.text ? dialog->edit->text.text
                                                                                : "";
  }
  // The record the collector is to get: the landed conversion of the pane's current measurement, as
  // the hexadecimal bytes of a memory dump line.
  std::string ConvertedBytes() {
    CMeasurements* s = Series();
    CRVXDbMea::MeasurementStruct source;
    EXPECT_GT(s->MeaRead(s->CurrentIndexGet(), nullptr, &source), 0);
    CRVXDevice50::structMeasurement record;
    CStr sink(1024);
    EXPECT_GT(CRVXCommD613::Convert(&sink, record, s->type, &source), 0) << sink.text;
    std::ostringstream out;
    out << "bytes";
    for (int32_t i = 0; i < record.raw.used; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", record.raw.data[i]);
      out << hex;
    }
    return out.str();
  }

  kdtest::CWorkDirTemp dir;
  // The data root's manager, lent to it as the start-up unit does; deleted after the client went.
  std::unique_ptr<CRVXCommunication> manager;
  sampleclient::CSampleClient client;
  CRVXComm* root = nullptr;
  programtest::CTestComm* app = nullptr;
  int32_t port = 0;
};

// The button sits between Properties and Delete for a balancing type while a model 613 family
// collector is enabled; a click writes the current result into the collector as the first measurement
// of machine M001, point P01 (the fixture compares the simulator's memory dump with the expected
// file, whose record line is the landed conversion of that measurement, checked here).
TEST_F(BalancingSend, SendFromTheViewReachesTheCollector) {
  ASSERT_NE(root->deviceMask & kMeaSendDeviceMask, 0u);
  BalancingSelect(2);
  ASSERT_NE(Menu(), nullptr);
  const int32_t send = ButtonPosition(eMeaCommandSend);
  ASSERT_GE(send, 0);
  EXPECT_EQ(ButtonPosition(eMeaCommandProperties), send - 1);
  EXPECT_EQ(ButtonPosition(eMeaCommandDelete), send + 1);
  kdgui::ScreenshotWindow(app, "BalancingSend-view");
  const std::string expected = ConvertedBytes();
  Click(eMeaCommandSend);
  EXPECT_EQ(Menu()->lastSend, eJobStarted) << Information();
  JobRun(app);
  EXPECT_EQ(root->communication->device613->balancingResult, eBalancingDone) << Information();
  EXPECT_EQ(Information(), "");
  // The expected memory holds exactly that record under M001 / P01.
  std::ifstream dump(kdgui::SourcePath("views/balancing/testdata/balancingsend_dump.txt"));
  ASSERT_TRUE(dump.good());
  // The first record's bytes: its "bytes" line and the "+" lines that continue it.
  std::string line, machine, point, bytes;
  bool inBytes = false;
  while (std::getline(dump, line)) {
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    const std::string text = line.substr(at);
    if (inBytes && text.rfind("+ ", 0) == 0) {
      bytes += text.substr(1);
      continue;
    }
    inBytes = false;
    if (text.rfind("machine ", 0) == 0 && machine.empty()) machine = text;
    if (text.rfind("point ", 0) == 0 && point.empty()) point = text;
    if (text.rfind("bytes ", 0) == 0 && bytes.empty()) {
      bytes = text;
      inBytes = true;
    }
  }
  EXPECT_EQ(machine.rfind("machine 1 \"M001\"", 0), 0u) << machine;
  EXPECT_EQ(point.rfind("point 1 \"P01\"", 0), 0u) << point;
  EXPECT_EQ(bytes, expected);
}

// Without a collector on the port nothing starts, and the communication error report says so.
TEST_F(BalancingSend, WithoutACollectorTheErrorReportAppears) {
  BalancingSelect(1);
  Click(eMeaCommandSend);
  EXPECT_EQ(Menu()->lastSend, eJobNotStarted);
  EXPECT_FALSE(app->IdleJobGet() && app->IdleJobGet()->function);
  const std::string report = Information();
  EXPECT_NE(report.find("Communication error"), std::string::npos) << report;
  EXPECT_NE(report.find("No data was transferred!"), std::string::npos) << report;
  kdgui::ScreenshotWindow(app, "BalancingSend-no-collector");
}

// Without a model 613 family collector enabled the bar has no send button.
TEST_F(BalancingSend, NoButtonWithoutAModel613FamilyCollector) {
  root->deviceMask = 0x0F;
  BalancingSelect(1);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(ButtonPosition(eMeaCommandSend), -1);
  EXPECT_GE(ButtonPosition(eMeaCommandDelete), 0);
}

}  // namespace
