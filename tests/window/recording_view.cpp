/*
 * A display-free WindowView for tests. Each setter stores what the logic told a control in public
 * fields, each dialog appends one line to log and answers from answers queued or mapped by the
 * test, and calls meant for the window's thread wait in calls_ under mutex_ until the test's
 * thread drains them with Pump or PumpUntil. RecordingJobHost tags a job's posted calls with its
 * host, so destroying the host discards them unrun. ProgramFolder gives each test a fresh
 * temporary program folder, optionally seeded with a database copy, and reads and writes its ini
 * file.
 */
#include "recording_view.h"

#include "window/window_layout.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace mv::window::test {

void RecordingView::Reset() {
  text.clear();
  enabled.clear();
  checked.clear();
  areaEntries.clear();
  areaEntry = -1;
  rows.clear();
  ticks.clear();
  highlighted = -1;
  focus = Control::grpSelArea;
  progress = progressMax = 0;
  busy = false;
  taskbarAvailable = false;
  answers.clear();
  onQuestion.clear();
  threeWayAnswers.clear();
  saveAs.reset();
  openAnswers.clear();
  saveType = 0;
  saveDialogs = 0;
  saveRequests.clear();
  openSucceeds = true;
  originAnswers.clear();
  log.clear();
  window = nullptr;
  closed = false;
  // Only calls_ is shared with other threads, so only its clearing takes the lock.
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  // Reloads each control's initial enabled state from the form layout, so Enabled reports what a
  // freshly built form shows rather than defaulting to true.
  for (const ControlLayout& c : FormLayout())
    enabled[c.id] = c.enabled;
}

// Builds one character per row, for example ticks {true,false,true} gives "101".
std::string RecordingView::Ticks() const {
  std::string t;
  for (const bool tick : ticks)
    t += tick ? '1' : '0';
  return t;
}

void RecordingView::SetItems(Control control, const std::vector<std::string>& items) {
  // A new drop-down list leaves the area rows and their ticks as they were; any other control's
  // list replaces the rows, unticks every one and clears the highlight.
  if (control == Control::cmbArea) {
    areaEntries = items;
    return;
  }
  rows = items;
  ticks.assign(items.size(), false);
  highlighted = -1;
}

void RecordingView::SetItemChecked(Control, int index, bool c) {
  // at throws std::out_of_range for an index outside the current rows, so a tick on a row that was
  // never listed fails the test instead of growing the list.
  ticks.at(static_cast<std::size_t>(index)) = c;
}

void RecordingView::SetCurrentIndex(Control control, int index) {
  if (control == Control::cmbArea)
    areaEntry = index;
  else
    highlighted = index;
}

void RecordingView::SetProgress(int position, int maximum) {
  progress = position;
  progressMax = maximum;
}

bool RecordingView::UserClose() {
  // A second close, or one the window refuses, logs nothing and returns false.
  if (closed || !window->CloseRequested())
    return false;
  closed = true;
  log.push_back("close");
  return true;
}

void RecordingView::CloseWindow() {
  UserClose();
}

MessageAnswer RecordingView::ShowMessage(const Message& m) {
  if (m.buttons == MessageButtons::Ok) {
    log.push_back((m.icon == MessageIcon::None ? "plain|" : "message|") + m.caption + "|" + m.text);
    return MessageAnswer::Ok;
  }
  const bool threeWay = m.buttons == MessageButtons::YesNoCancel;
  log.push_back(std::string(threeWay      ? "question3|"
                            : m.defaultNo ? "question-no|"
                                          : "question|") +
                m.caption + "|" + m.text);
  // The question is registered on the stack for the duration of the hook, so a hook that calls
  // CloseOpenQuestions marks it closed and the answer becomes No whatever was configured.
  OpenQuestion self{m.caption};
  open_.push_back(&self);
  if (const auto hook = onQuestion.find(m.caption); hook != onQuestion.end() && hook->second)
    hook->second();
  std::erase(open_, &self);
  if (self.closed)
    return MessageAnswer::No;
  if (threeWay) {
    const auto it = threeWayAnswers.find(m.caption);
    // A caption with no configured answer gets No, for both the three-way and the yes/no forms.
    return it != threeWayAnswers.end() ? it->second : MessageAnswer::No;
  }
  const auto it = answers.find(m.caption);
  return it != answers.end() && it->second ? MessageAnswer::Yes : MessageAnswer::No;
}

void RecordingView::CloseOpenQuestions() {
  for (OpenQuestion* q : open_) {
    if (!q->closed) {
      q->closed = true;
      log.push_back("closed|" + q->caption);
    }
  }
}

std::optional<SaveFileChoice> RecordingView::AskSaveFileName(const SaveFileRequest& r) {
  std::string types;
  for (const FileType& t : r.types)
    types += (types.empty() ? "" : ";") + t.description + "=" + t.pattern;
  log.push_back("save|" + r.title + "|" + types + "|" + r.fileName);
  saveRequests.push_back(r);
  // saveDialogs counts only when saveAs is set; the 100th such opening returns nullopt, so a Start
  // that keeps reopening the dialog ends.
  if (!saveAs || ++saveDialogs >= 100)
    return std::nullopt;
  return SaveFileChoice{*saveAs, saveType};
}

std::optional<std::string> RecordingView::AskOpenFileName(const OpenFileRequest& r) {
  std::string types;
  for (const FileType& t : r.types)
    types += (types.empty() ? "" : ";") + t.description + "=" + t.pattern;
  log.push_back("choose|" + r.title + "|" + types + "|" + r.fileName);
  if (openAnswers.empty())
    return std::nullopt;
  // Each queued entry answers one opening in turn; a nullopt entry cancels that opening only.
  const std::optional<std::string> answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

std::optional<OriginSettings> RecordingView::AskOrigins(const OriginSettings& c) {
  log.push_back("origins|" + c.site1 + "|" + c.site2 + "|" + c.caFile +
                (c.focusSite ? "|focus " + std::to_string(c.focusSite) : std::string()));
  if (originAnswers.empty())
    return std::nullopt;
  const std::optional<OriginSettings> answer = originAnswers.front();
  originAnswers.pop_front();
  return answer;
}

bool RecordingView::SetTaskbarProgressState(TaskbarState state) {
  // Without a taskbar the call reports failure and logs nothing.
  if (!taskbarAvailable)
    return false;
  log.push_back(state == TaskbarState::None ? "taskbar|none" : "taskbar|state");
  return true;
}

bool RecordingView::SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum) {
  if (!taskbarAvailable)
    return false;
  log.push_back("taskbar|" + std::to_string(current) + "/" + std::to_string(maximum));
  return true;
}

bool RecordingView::OpenFile(const std::string& path) {
  log.push_back("open|" + path);
  return openSucceeds;
}

// --- the window's thread: the test's own, pumping the posted calls ---

class RecordingJobHost : public WindowJobHost {
 public:
  // The thread that builds the host counts as the window's thread from then on.
  RecordingJobHost(RecordingView& view, MainWindow& window, JobId id)
      : WindowJobHost(window, id), view_(view), windowThread_(std::this_thread::get_id()) {}

  // A call still queued when the host goes is not run.
  ~RecordingJobHost() override { view_.DropCallsOf(this); }

 private:
  bool OnWindowThread() const override { return std::this_thread::get_id() == windowThread_; }
  bool PostToWindowThread() override {
    // Posts under this host's address, so the destructor's DropCallsOf can find it; no drop action
    // is given.
    view_.Post(RecordingView::Posted{this, [this] { RunPendingCall(); }, {}});
    return true;
  }

  RecordingView& view_;
  const std::thread::id windowThread_;
};

std::unique_ptr<WindowJobHost> RecordingView::CreateJobHost(MainWindow& w, JobId id) {
  return std::make_unique<RecordingJobHost>(*this, w, id);
}

void RecordingView::PostToWindowThread(std::function<void()> call) {
  Post(Posted{nullptr, std::move(call), {}});
}

void RecordingView::Post(Posted call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

void RecordingView::DropCallsOf(const void* owner) {
  // Removed calls are collected under the lock and their drop actions run after it is released, so
  // a drop action may post again without deadlocking.
  std::deque<Posted> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = calls_.begin(); it != calls_.end();) {
      if (it->owner == owner) {
        dropped.push_back(std::move(*it));
        it = calls_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Posted& p : dropped) {
    if (p.drop)
      p.drop();
  }
}

void RecordingView::Pump() {
  for (;;) {
    Posted call;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (calls_.empty())
        return;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    // The call runs outside the lock, so it can post further calls; the loop keeps going until the
    // queue is empty, including those new calls.
    call.run();
  }
}

bool RecordingView::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // done is checked before the deadline, so a condition already true returns true even with a zero
  // timeout.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    Pump();
    // The short sleep lets worker threads post between drains.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// --- the program folder ---

ProgramFolder::ProgramFolder(bool withDb) {
  // The per-process counter plus the process id keeps several folders in one run, and parallel
  // test processes, apart.
  static int serial = 0;
  base_ = std::filesystem::temp_directory_path() /
          ("miravel-window-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  // Clears anything left under the same name by an earlier process with the same id.
  std::filesystem::remove_all(base_);
  std::filesystem::create_directories(base_ / "db");
  if (withDb)
    std::filesystem::copy_file(MV_AREA_DB, base_ / "db" / "mv_data.db");
}

ProgramFolder::~ProgramFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(base_, ec);
}

void ProgramFolder::WriteIni(const std::string& text) const {
  // Binary mode writes the text byte for byte, with no newline translation.
  std::ofstream(Ini(), std::ios::binary) << text;
}

std::string ProgramFolder::ReadIni() const {
  std::ifstream in(Ini(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  std::string out;
  // Drops every carriage return, so tests can compare the ini text using "\n" alone.
  for (char c : t) {
    if (c != '\r')
      out += c;
  }
  return out;
}

}  // namespace mv::window::test
