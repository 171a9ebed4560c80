// The plug-in's work runs one piece at a time: the host may call its exports on several threads at
// once, but the settings window, the log and the handlers' state are shared. Every export that does
// work holds the turn while it runs.
//
// The turn belongs to a thread and counts: the thread that holds it may take it again (a button
// clicked during the pipeline's pause, a ui call made from inside a host call), and it is free when
// the outermost holder gives it back. A thread waiting for it keeps its own window messages flowing
// where the system has them, so that the holder's calls to a window of the waiting thread (a log
// line appended to the settings window) are answered and nobody waits for ever.
//
//   const PluginTurn turn;  // waits for the turn; given back when it goes out of scope
#pragma once

namespace taoke {

class PluginTurn {
 public:
  PluginTurn();
  ~PluginTurn();
  PluginTurn(const PluginTurn&) = delete;
  PluginTurn& operator=(const PluginTurn&) = delete;
};

}  // namespace taoke
