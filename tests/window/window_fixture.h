// What the logic's case tables share: a window's logic over a program folder of its own, drawn
// on a recording view, and a small script of the user's actions.
//
// Script words, separated by blanks: site1 site2 (a radio button), label1 label2, area:N (the
// drop-down's entry N), all none (the select-all box), tick:I untick:I tick:I-J (rows), clear,
// start, cancel, sites.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "job/crawl_driver.h"
#include "recording_view.h"
#include "window/main_window.h"

namespace mv::window::test {

class WindowFixture : public ::testing::Test {
 protected:
  // Builds the window over the folder (with `ini` as its settings file unless empty) and runs
  // the deferred start-up.
  void Open(const std::string& ini = {}, bool withDb = true) {
    folder = std::make_unique<ProgramFolder>(withDb);
    if (!ini.empty())
      folder->WriteIni(ini);
    window = std::make_unique<MainWindow>(folder->Paths(), view);
    view.window = window.get();
    window->AfterShown();
  }

  // Gives both sites an origin on a port nobody listens on.
  static std::string DeadOrigins() {
    return "[Sites]\nSite1Origin=http://127.0.0.1:9\nSite2Origin=http://127.0.0.1:9\n";
  }

  void Run(const std::string& script) {
    std::istringstream words(script);
    std::string w;
    while (words >> w) {
      const auto arg = [&w] { return w.substr(w.find(':') + 1); };
      // The face shows what the user did before the logic hears of it.
      if (w == "site1" || w == "site2") {
        view.checked[Control::rdSelCtgr1] = w == "site1";
        view.checked[Control::rdSelCtgr2] = w == "site2";
        window->ChooseSite(w == "site1" ? 1 : 2);
      } else if (w == "label1")
        window->ClickSite1Label();
      else if (w == "label2")
        window->ClickSite2Label();
      else if (w.rfind("area:", 0) == 0) {
        view.areaEntry = std::stoi(arg());
        window->PickArea(view.areaEntry);
      } else if (w == "all" || w == "none") {
        view.checked[Control::chkArea] = w == "all";
        window->TickAllRows(w == "all");
      } else if (w.rfind("tick:", 0) == 0 || w.rfind("untick:", 0) == 0)
        TickRows(arg(), w[0] == 't');
      else if (w == "clear")
        window->Clear();
      else if (w == "start")
        window->Start();
      else if (w == "cancel")
        window->Cancel();
      else if (w == "sites")
        window->EditOrigins();
      else
        ADD_FAILURE() << "unknown script word " << w;
    }
  }

  // The user ticks or clears rows I or I-J; the view shows the tick before the logic hears of it.
  void TickRows(const std::string& range, bool on) {
    const std::size_t dash = range.find('-');
    const int first = std::stoi(range.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
    for (int i = first; i <= last; ++i) {
      view.ticks.at(static_cast<std::size_t>(i)) = on;
      window->TickRow(i, on);
    }
  }

  // The window is idle: Start, Clear and the selection usable, Cancel not, no progress shown,
  // the status line empty or, after a stop or a site that stopped answering, telling what the
  // file holds.
  bool Idle() {
    return view.Enabled(Control::btnAction) && view.Enabled(Control::btnClear) &&
           !view.Enabled(Control::btnCancel) && view.Enabled(Control::clstArea) &&
           view.Enabled(Control::cmbArea) && view.Enabled(Control::chkArea) &&
           view.Enabled(Control::rdSelCtgr1) && view.Enabled(Control::lblSelCtgr2) &&
           view.Enabled(Control::btnSites) && view.Enabled(Control::chkAllPages) &&
           view.Enabled(Control::btnCompare) && view.progress == 0 &&
           (view.text[Control::lblStatus].empty() ||
            view.text[Control::lblStatus].find("中断") != std::string::npos) &&
           !view.busy;
  }

  bool WaitIdle() {
    return view.PumpUntil([this] { return Idle() && window->Phase() == JobPhase::Idle; });
  }

  void TearDown() override {
    // The window goes first: it waits for its workers, whose calls the view may still hold.
    window.reset();
  }

  RecordingView view;
  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<MainWindow> window;
};

inline std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

}  // namespace mv::window::test
