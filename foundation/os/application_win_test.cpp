// The message loop, its idle job and the dispatch of the message queue, on the real queue of the
// test's thread.
#include "foundation/os/application_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kTestMessage = WM_APP + 1;
constexpr UINT kJobInstallMessage = WM_APP + 2;
// Exit code the loop gets when a test's turn limit is reached: the loop would not have ended alone.
constexpr int32_t kRunaway = 999;

class CLoopApplication : public CApplication {
 public:
  int32_t ApplicationInit() override { return 1; }
  int32_t ApplicationRun() override { return MessageLoopRun(this); }
  int32_t MessagesProcess() override { return MessagesDispatch(OSRecordGet(), nullptr); }
  int32_t ApplicationExit() override { return 1; }
  // The loop asks for the job once per turn: count the turns and stop a runaway loop.
  structIdleJob* IdleJobGet() override {
    ++turns;
    if (turns == turnLimit) PostQuitMessage(kRunaway);
    return &job;
  }

  structIdleJob job;
  int32_t turns = 0;
  int32_t turnLimit = 1000;
};

// What the test window saw: the kTestMessage wParams in dispatch order, with the turn each came in.
struct structSeen {
  std::vector<WPARAM> values;
  std::vector<int32_t> turns;
  bool destroyed = false;
};

structSeen g_Seen;
CLoopApplication* g_pLoop = nullptr;

int JobInstalledLater(void* argument);

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTestMessage:
      g_Seen.values.push_back(wParam);
      g_Seen.turns.push_back(g_pLoop ? g_pLoop->turns : -1);
      return 0;
    case kJobInstallMessage:
      // A start function: installs its job only into an empty slot.
      if (g_pLoop && !g_pLoop->job.function) {
        g_pLoop->job.function = JobInstalledLater;
        g_pLoop->job.argument = reinterpret_cast<void*>(lParam);
      }
      return 0;
    case WM_DESTROY:
      g_Seen.destroyed = true;
      PostQuitMessage(static_cast<int>(wParam ? wParam : 3));
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_Seen = structSeen();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KdLoopTestWindow";
    RegisterClassExA(&wc);  // fails harmlessly when already registered
    window = CreateWindowExA(0, "KdLoopTestWindow", "loop test", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    g_pLoop = &application;
  }
  void TearDown() override {
    g_pLoop = nullptr;
    if (IsWindow(window)) DestroyWindow(window);
    // Whatever the window's destruction posted.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  CLoopApplication application;
  HWND window = nullptr;
};

// Per call: posts its call number to the test window and returns the next scripted result; the last
// call posts the quit message with code 5 as well.
struct structScript {
  HWND window;
  std::vector<int> results;
  std::vector<int32_t> callTurns;
  size_t quitAfter;  // post the quit at this call (1-based); 0 never
};

int ScriptedJob(void* argument) {
  auto* script = static_cast<structScript*>(argument);
  script->callTurns.push_back(g_pLoop->turns);
  const size_t call = script->callTurns.size();
  PostMessageA(script->window, kTestMessage, call, 0);
  if (call == script->quitAfter) PostQuitMessage(5);
  return call <= script->results.size() ? script->results[call - 1] : 1;
}

TEST_F(MessageLoop, QuitInTheFirstBatchEndsTheLoopBeforeAnyJob) {
  structScript script{window, {1}, {}, 0};
  application.job = {ScriptedJob, &script};
  PostMessageA(window, kTestMessage, 41, 0);
  PostQuitMessage(17);
  EXPECT_EQ(CApplication::MessageLoopRun(&application), 17);
  EXPECT_TRUE(script.callTurns.empty());
  EXPECT_EQ(application.turns, 0);
  // Messages ahead of the quit message were dispatched.
  EXPECT_EQ(g_Seen.values, std::vector<WPARAM>({41}));
}

TEST_F(MessageLoop, JobRunsBetweenBatchesUntilItReturnsBelowOne) {
  // Returns 1, 1, 1, then 0 together with the quit message.
  structScript script{window, {1, 1, 1, 0}, {}, 4};
  application.job = {ScriptedJob, &script};
  EXPECT_EQ(CApplication::MessageLoopRun(&application), 5);
  EXPECT_EQ(script.callTurns, std::vector<int32_t>({1, 2, 3, 4}));
  // What call n posted was dispatched in the batch after it, before call n + 1.
  EXPECT_EQ(g_Seen.values, std::vector<WPARAM>({1, 2, 3, 4}));
  EXPECT_EQ(g_Seen.turns, std::vector<int32_t>({1, 2, 3, 4}));
  EXPECT_EQ(application.job.function, nullptr);
  EXPECT_EQ(application.job.argument, nullptr);
}

void CALLBACK QuitAsRunaway(HWND, UINT, UINT_PTR, DWORD) {
  PostQuitMessage(kRunaway);
}

TEST_F(MessageLoop, JobResultsBelowOneRunItOnceAndEmptyTheSlot) {
  struct structCase {
    int result;
    size_t calls;
    bool emptied;
  } cases[] = {{0, 1, true}, {-1, 1, true}, {-1000, 1, true}, {1, 10, false}, {2, 10, false}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.result);
    structScript script{window, {c.result}, {}, 0};
    for (int i = 0; i < 20; ++i) script.results.push_back(c.result);
    application.job = {ScriptedJob, &script};
    application.turns = 0;
    application.turnLimit = 10;
    // An emptied slot waits for the next message: a timer's ends the loop as a runaway would.
    const UINT_PTR timer = c.emptied ? SetTimer(nullptr, 0, 100, QuitAsRunaway) : 0;
    EXPECT_EQ(CApplication::MessageLoopRun(&application), kRunaway);
    if (timer) KillTimer(nullptr, timer);
    EXPECT_EQ(script.callTurns.size(), c.calls);
    EXPECT_EQ(application.job.function == nullptr, c.emptied);
    EXPECT_EQ(application.job.argument == nullptr, c.emptied);
  }
}

int g_LaterTurn = -1;
int JobInstalledLater(void* argument) {
  g_LaterTurn = g_pLoop->turns;
  PostQuitMessage(static_cast<int>(reinterpret_cast<intptr_t>(argument)));
  return 0;
}

TEST_F(MessageLoop, JobInstalledWhileTheLoopRunsStartsOnTheNextTurn) {
  g_LaterTurn = -1;
  // Dispatched in the first batch, before any turn.
  PostMessageA(window, kJobInstallMessage, 0, 23);
  EXPECT_EQ(CApplication::MessageLoopRun(&application), 23);
  EXPECT_EQ(g_LaterTurn, 1);
}

void CALLBACK QuitOnTimer(HWND, UINT, UINT_PTR, DWORD) {
  PostQuitMessage(31);
}

// With the slot empty the loop waits for the next message instead of turning or waking: over half a
// second without messages it turns only for the timer's message that ends it, not once per wait.
TEST_F(MessageLoop, AnEmptySlotWaitsForTheNextMessage) {
  for (const bool withJob : {false, true}) {
    SCOPED_TRACE(withJob ? "a job that ends at once" : "no job");
    structScript script{window, {0}, {}, 0};
    application.job =
        withJob ? CApplication::structIdleJob{ScriptedJob, &script} : CApplication::structIdleJob{};
    application.turns = 0;
    application.turnLimit = 1000000;
    const UINT_PTR timer = SetTimer(nullptr, 0, 500, QuitOnTimer);
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(CApplication::MessageLoopRun(&application), 31);
    KillTimer(nullptr, timer);
    EXPECT_EQ(script.callTurns.size(), withJob ? 1u : 0u);
    EXPECT_LE(application.turns, 3);
    // What the job posted was still dispatched at once.
    EXPECT_EQ(g_Seen.values, withJob ? std::vector<WPARAM>({1}) : std::vector<WPARAM>());
    g_Seen = structSeen();
  }
}

TEST_F(MessageLoop, LoopWithoutApplicationOnlyDispatches) {
  PostMessageA(window, kTestMessage, 8, 0);
  PostQuitMessage(-6);
  EXPECT_EQ(CApplication::MessageLoopRun(nullptr), -6);
  EXPECT_EQ(g_Seen.values, std::vector<WPARAM>({8}));
}

TEST_F(MessageLoop, DispatchReportsAnEmptyQueueOrTakesTheQuitWithItsCode) {
  CApplication::structOSData* record = application.OSRecordGet();
  ASSERT_NE(record, nullptr);
  int32_t code = 12345;
  EXPECT_EQ(MessagesDispatch(record, &code), eMessagesQueueEmpty);
  EXPECT_EQ(code, 12345);

  PostMessageA(window, kTestMessage, 1, 0);
  PostMessageA(window, kTestMessage, 2, 0);
  EXPECT_EQ(MessagesDispatch(record, &code), eMessagesQueueEmpty);
  EXPECT_EQ(g_Seen.values, std::vector<WPARAM>({1, 2}));
  // The record's message field holds the last message dispatched.
  EXPECT_EQ(record->message.message, kTestMessage);
  EXPECT_EQ(record->message.wParam, 2u);

  PostQuitMessage(-2);
  EXPECT_EQ(MessagesDispatch(nullptr, &code), eMessagesQuit);
  EXPECT_EQ(code, -2);
  // Taken: the queue is empty again.
  EXPECT_EQ(MessagesDispatch(record, &code), eMessagesQueueEmpty);
}

TEST_F(MessageLoop, DispatchWithoutCodeLeavesTheQuitPending) {
  PostQuitMessage(31);
  EXPECT_EQ(MessagesDispatch(application.OSRecordGet(), nullptr), eMessagesQuit);
  EXPECT_EQ(MessagesDispatch(application.OSRecordGet(), nullptr), eMessagesQuit);
  int32_t code = 0;
  EXPECT_EQ(MessagesDispatch(application.OSRecordGet(), &code), eMessagesQuit);
  EXPECT_EQ(code, 31);
  EXPECT_EQ(MessagesDispatch(application.OSRecordGet(), &code), eMessagesQueueEmpty);
}

// A long operation run as the idle job: the main window is closed while it runs and keeps the windows
// alive through MessagesProcess; it wants to go on (returns 1).
struct structLongOperation {
  HWND window;
  int32_t firstResult = -1;
  int32_t secondResult = -1;
  bool windowGone = false;
  int calls = 0;
};

int LongOperation(void* argument) {
  auto* op = static_cast<structLongOperation*>(argument);
  if (++op->calls == 1) {
    PostMessageA(op->window, WM_CLOSE, 0, 0);
    op->firstResult = g_pApplication->MessagesProcess();
    op->windowGone = !IsWindow(op->window);
    op->secondResult = g_pApplication->MessagesProcess();
  }
  return 1;
}

TEST_F(MessageLoop, QuitMetByMessagesProcessStillEndsTheMainLoop) {
  structLongOperation op{window};
  application.job = {LongOperation, &op};
  // The window's WM_DESTROY posts the quit message with code 3.
  EXPECT_EQ(application.ApplicationRun(), 3);
  EXPECT_TRUE(op.windowGone);
  EXPECT_TRUE(g_Seen.destroyed);
  EXPECT_EQ(op.firstResult, eMessagesQuit);
  EXPECT_EQ(op.secondResult, eMessagesQuit);
  EXPECT_EQ(op.calls, 1);
}

TEST_F(MessageLoop, OSRecordStartsZeroed) {
  CApplication::structOSData* record = application.OSRecordGet();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->instance, nullptr);
  EXPECT_EQ(record->classNameTop, nullptr);
  EXPECT_EQ(record->atomTop, 0);
  EXPECT_EQ(record->firstShown, 0);
  EXPECT_EQ(record->mainWindowOSData, nullptr);
}

}  // namespace
