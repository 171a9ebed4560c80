// The turn on Windows: its holder and depth under a critical section, and an auto-reset event set
// each time the turn comes free. A waiting thread sleeps in MsgWaitForMultipleObjects and dispatches
// its own messages whenever some arrive: the holder may be sending a message to a window of this
// thread (a log line, a check box read) and waits until this thread handles it.
//
// A turn given back while others wait goes to one of them: a thread that gives it back and asks
// again at once (a window thread pumping in a loop) waits behind them instead of keeping it.
#include <windows.h>

#include "plugin/plugin_turn.h"

namespace taoke {

namespace {

class Turn {
 public:
  Turn() {
    InitializeCriticalSection(&guard_);
    freed_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

  void take() {
    const DWORD self = GetCurrentThreadId();
    if (tryTake(self, false)) return;
    EnterCriticalSection(&guard_);
    ++waiters_;
    LeaveCriticalSection(&guard_);
    while (!tryTake(self, true)) {
      // A freed turn sets the event for one waiter; a message wakes this thread to dispatch it.
      if (MsgWaitForMultipleObjects(1, &freed_, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        dispatchPendingMessages();
    }
  }

  void giveBack() {
    EnterCriticalSection(&guard_);
    const bool freed = --depth_ == 0;
    if (freed) {
      holder_ = 0;
      forWaiter_ = waiters_ > 0;
    }
    LeaveCriticalSection(&guard_);
    if (freed) SetEvent(freed_);
  }

 private:
  bool tryTake(DWORD self, bool waiting) {
    EnterCriticalSection(&guard_);
    const bool taken = (depth_ == 0 && (waiting || !forWaiter_)) || (depth_ > 0 && holder_ == self);
    if (taken) {
      holder_ = self;
      ++depth_;
      if (waiting) {
        --waiters_;
        forWaiter_ = false;
      }
    }
    LeaveCriticalSection(&guard_);
    return taken;
  }

  static void dispatchPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // The request to end belongs to the host's own message loop.
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  CRITICAL_SECTION guard_;
  HANDLE freed_ = nullptr;
  DWORD holder_ = 0;
  int depth_ = 0;
  // Threads waiting in take(), a thread once for each of its waits under way.
  int waiters_ = 0;
  // The turn came free while threads waited: the next to take it is one of them.
  bool forWaiter_ = false;
};

Turn& turn() {
  static Turn instance;
  return instance;
}

}  // namespace

PluginTurn::PluginTurn() { turn().take(); }

PluginTurn::~PluginTurn() { turn().giveBack(); }

}  // namespace taoke
