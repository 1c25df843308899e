/*
 * Runs the device on its own thread, which Stop ends by closing the line before joining.
 */
#include "tools/collector-sim/sim_inprocess.h"

CSimInProcess::~CSimInProcess() {
  Stop();
}

int CSimInProcess::Start() {
  if (m_thread.joinable()) return 0;
  m_pipe.Open();
  m_thread = std::thread([this] { m_device.Serve(m_pipe); });
  return 1;
}

void CSimInProcess::Stop() {
  if (!m_thread.joinable()) return;
  m_device.ServeStop();
  m_pipe.Close();
  m_thread.join();
}
