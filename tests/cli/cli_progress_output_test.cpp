// What a job prints on standard error: one progress line on a terminal (a pseudo-terminal here),
// one line per finished city on a file, nothing with -q when nothing failed.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli/text_width.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;

// Long Japanese labels: "神奈川県 - 横浜市保土ケ谷区" takes 27 columns.
const std::vector<std::string> kYokohama = {
    "--prefecture", "14", "--cities", "横浜市鶴見区,横浜市神奈川区,横浜市保土ケ谷区,横浜市磯子区"};

std::string TempPath(const std::string& name) {
  // The process id in the name keeps the files of test runs that happen at the same time apart;
  // each test removes the files it made.
  return testing::TempDir() + "mv_progress_" + std::to_string(::getpid()) + "_" + name;
}

// One line as the terminal shows it: the text between two carriage returns or line breaks,
// with escape sequences removed, and when its last byte arrived.
struct ScreenLine {
  // Escape sequences are already removed, and empty pieces are dropped, so a "\r\n" pair gives one
  // line, not an empty one after it.
  std::string text;
  // The time of the read that completed the line; every line finished by the same chunk shares it,
  // and the resize test compares it with the moment of the resize.
  Clock::time_point arrived;
};

struct TerminalRun {
  // Stays -1 when forkpty fails or the program ends by a signal instead of exiting.
  int exitCode = -1;
  std::vector<ScreenLine> lines;
  // Every byte as read, with carriage returns and escape sequences kept; the quiet test checks
  // where its carriage return falls.
  std::string raw;
};

// Runs the program on a new pseudo-terminal of `columns` columns, reading everything it writes;
// `resizeTo` > 0 makes the terminal that wide once a few progress lines are seen.
TerminalRun RunOnTerminal(const std::vector<std::string>& args, int columns, int resizeTo,
                          Clock::time_point* resizedAt = nullptr) {
  // The window size is given to forkpty, so the program sees `columns` columns from its first
  // write on.
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  std::vector<std::string> all = {kCli};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers point into `all`, which must outlive execv; data() gives the non-const char* that
  // execv takes.
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int master = -1;
  // The child's standard input, output and error are the pseudo-terminal; the parent reads all of
  // it through `master`.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  // execv returns only on failure; _exit then ends the forked copy without flushing the test's
  // inherited stdio buffers or running its exit handlers.
  if (pid == 0) {
    ::execv(kCli.c_str(), argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  // No pseudo-terminal: the caller gets exit code -1 and no lines, so its exit-code check fails.
  if (pid < 0)
    return run;
  // Removes CSI sequences such as "\x1b[2K" so that DisplayWidth measures only the visible text.
  const std::regex escape("\x1b\\[[0-9;]*[A-Za-z]");
  std::string current;
  // The deadline caps how long output is read; the half-second poll timeout lets the loop look at
  // it again even when the program is silent.
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (Clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 500) <= 0)
      continue;
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0)
      break;  // EIO once the program has ended
    const auto now = Clock::now();
    run.raw.append(buf, static_cast<std::size_t>(n));
    for (ssize_t i = 0; i < n; ++i) {
      // Progress lines are repainted in place after a carriage return, so each repaint becomes its
      // own ScreenLine, just as a finished line ending in a line break does.
      if (buf[i] == '\r' || buf[i] == '\n') {
        if (!current.empty())
          run.lines.push_back({std::regex_replace(current, escape, ""), now});
        current.clear();
      } else {
        current += buf[i];
      }
    }
    // The resize happens once, after the third '%' in everything read so far (the third progress
    // repaint at the earliest); setting resizeTo to 0 keeps it from happening again.
    if (resizeTo > 0 && std::count(run.raw.begin(), run.raw.end(), '%') >= 3) {
      size.ws_col = static_cast<unsigned short>(resizeTo);
      ::ioctl(master, TIOCSWINSZ, &size);  // the program gets SIGWINCH
      if (resizedAt)
        *resizedAt = now;
      resizeTo = 0;
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  return run;
}

// The share a progress line starts with (" 42% ..."), -1 for another line.
int ShareOf(const std::string& line) {
  // Leading spaces are allowed for a right-aligned share: " 42% ..." gives 42, while "offices
  // written: 3" gives -1.
  std::smatch m;
  if (std::regex_search(line, m, std::regex("^ *([0-9]+)% ")))
    return std::stoi(m[1]);
  return -1;
}

// Every test that needs the sample site goes through this fixture, which skips it when that
// program is not built; CliQuiet and CliVerbose only reach a closed local port and run anyway.
class CliProgressOutput : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
  }
};

TEST_F(CliProgressOutput, TerminalLineFitsItsWidthAndItsShareNeverGoesBack) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  for (int site : {1, 2}) {
    for (int columns : {80, 40}) {
      const std::string label = "site " + std::to_string(site) + ", " + std::to_string(columns);
      const std::string out = TempPath("terminal.csv");
      std::vector<std::string> args = {"crawl"};
      const auto crawl = CrawlArgs(server, kDb, site, kYokohama, out);
      args.insert(args.end(), crawl.begin(), crawl.end());
      // 0 means no resize during this run.
      const TerminalRun run = RunOnTerminal(args, columns, 0);
      EXPECT_EQ(run.exitCode, 0) << label << run.raw;
      // `last` starts at 0, so the first share only has to be non-negative; after that each share
      // must be at least the one before.
      int last = 0, progressLines = 0;
      for (const ScreenLine& line : run.lines) {
        const int share = ShareOf(line.text);
        if (share < 0)
          continue;
        ++progressLines;
        // DisplayWidth counts terminal columns, so at 40 columns the 27-column label of kYokohama
        // has to be shortened for the line to fit.
        EXPECT_LE(mv::cli::DisplayWidth(line.text), columns) << label << ": " << line.text;
        EXPECT_GE(share, last) << label << ": " << line.text;
        last = share;
      }
      // More than four progress lines makes sure the order and width checks above saw real
      // repaints.
      EXPECT_GT(progressLines, 4) << label << run.raw;
      EXPECT_EQ(last, 100) << label;
      ASSERT_FALSE(run.lines.empty());
      // The outcome line comes after the last progress line, so it is the last thing on the
      // screen.
      EXPECT_NE(run.lines.back().text.find(" offices written to "), std::string::npos) << label;
      std::remove(out.c_str());
    }
  }
}

// The time left is told in the run's language (the labels are the window's, Japanese in both).
TEST_F(CliProgressOutput, TerminalLineTellsTimeLeftInTheRunsLanguage) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const struct {
    const char* locale;
    std::string timeLeft, other;
  } cases[] = {{"ja_JP.UTF-8", " 残り ", " left"}, {"C.UTF-8", " left", "残り"}};
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.locale, 1);
    const std::string out = TempPath("language.csv");
    std::vector<std::string> args = {"crawl"};
    const auto crawl = CrawlArgs(server, kDb, 2, kYokohama, out);
    args.insert(args.end(), crawl.begin(), crawl.end());
    const TerminalRun run = RunOnTerminal(args, 100, 0);
    EXPECT_EQ(run.exitCode, 0) << c.locale << run.raw;
    int progressLines = 0;
    for (const ScreenLine& line : run.lines) {
      if (ShareOf(line.text) < 0)
        continue;
      ++progressLines;
      EXPECT_NE(line.text.find(c.timeLeft), std::string::npos) << c.locale << ": " << line.text;
      EXPECT_EQ(line.text.find(c.other), std::string::npos) << c.locale << ": " << line.text;
    }
    EXPECT_GT(progressLines, 0) << c.locale << run.raw;
    std::remove(out.c_str());
  }
  ::setenv("LC_ALL", "C.UTF-8", 1);  // as the tests are run
}

TEST_F(CliProgressOutput, TerminalLineFollowsAResize) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const std::string out = TempPath("resize.csv");
  std::vector<std::string> args = {"crawl"};
  const auto crawl = CrawlArgs(server, kDb, 2, kYokohama, out, "0.1");
  args.insert(args.end(), crawl.begin(), crawl.end());
  Clock::time_point resizedAt{};
  // Starts 100 columns wide and narrows to 40 after the third progress repaint.
  const TerminalRun run = RunOnTerminal(args, 100, 40, &resizedAt);
  EXPECT_EQ(run.exitCode, 0) << run.raw;
  // A zero time here means the resize never happened, so the checks below would prove nothing.
  ASSERT_NE(resizedAt, Clock::time_point{});
  int wideBefore = 0, checkedAfter = 0;
  for (const ScreenLine& line : run.lines) {
    if (ShareOf(line.text) < 0)
      continue;
    const int width = mv::cli::DisplayWidth(line.text);
    if (line.arrived <= resizedAt) {
      wideBefore += width > 40 ? 1 : 0;
    } else if (line.arrived > resizedAt + std::chrono::milliseconds(500)) {
      ++checkedAfter;
      EXPECT_LE(width, 40) << line.text;
    }
  }
  // Lines wider than 40 before the resize show that the narrow lines after it come from the resize
  // and not from the label alone.
  EXPECT_GT(wideBefore, 0);
  EXPECT_GT(checkedAfter, 0);
  std::remove(out.c_str());
}

TEST_F(CliProgressOutput, FileGetsOneLinePerFinishedCity) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  // Every city of prefecture 31: as many lines as list-cities lists, the job's summary (five
  // lines, from "offices written"), what was left unread (a city has more offices than its
  // first list page), then the outcome.
  const ProcessResult cities = RunProcess(kCli, {"list-cities", "--prefecture", "31", "--db", kDb});
  // list-cities prints one city per line on standard output, so the line breaks count the cities.
  const std::size_t cityCount =
      static_cast<std::size_t>(std::count(cities.out.begin(), cities.out.end(), '\n'));
  ASSERT_GT(cityCount, 10u);
  for (int site : {1, 2}) {
    const std::string out = TempPath("file.csv");
    std::vector<std::string> args = {"crawl"};
    const auto crawl = CrawlArgs(server, kDb, site, {"--prefectures", "31"}, out);
    args.insert(args.end(), crawl.begin(), crawl.end());
    const ProcessResult run = RunProcess(kCli, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    // Only text ending in a line break becomes a line; a trailing piece without one is dropped.
    for (std::size_t start = 0, end; (end = run.err.find('\n', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(run.err.substr(start, end - start));
    // For example, with 19 cities the stream holds 19 city lines, 5 summary lines, 1 unread line
    // and 1 outcome line, 26 in all.
    ASSERT_EQ(lines.size(), cityCount + 5 + 1 + 1) << run.err;
    EXPECT_EQ(lines[cityCount].rfind("offices written: ", 0), 0u) << run.err;
    EXPECT_EQ(lines[cityCount + 5].rfind("Only the first list page of each city is read: ", 0), 0u)
        << run.err;
    // Each city line is "鳥取県 - <city> : n/m件", with nothing after the count.
    const std::regex cityLine("^鳥取県 - [^ ]+ : [0-9]+/[0-9]+件$");
    for (std::size_t i = 0; i < cityCount; ++i)
      EXPECT_TRUE(std::regex_match(lines[i], cityLine)) << lines[i];
    EXPECT_NE(lines.back().find(" offices written to "), std::string::npos);
    // On a file there are no repaints, so there is neither a carriage return nor an escape
    // sequence.
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    std::remove(out.c_str());
  }
}

// -q keeps what went wrong and what the user did not get: the offices left unread.
TEST_F(CliProgressOutput, QuietPrintsOnlyWhatWasLeftUnread) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const std::string out = TempPath("quiet.csv");
  std::vector<std::string> args = {"crawl"};
  const auto crawl = CrawlArgs(server, kDb, 1, kYokohama, out);
  args.insert(args.end(), crawl.begin(), crawl.end());
  args.push_back("-q");
  const ProcessResult onFile = RunProcess(kCli, args);
  EXPECT_EQ(onFile.exitCode, 0);
  const std::string unread = "Only the first list page of each city is read: ";
  EXPECT_EQ(onFile.err.rfind(unread, 0), 0u) << onFile.err;
  // Exactly one line break: the unread line is the only line.
  EXPECT_EQ(std::count(onFile.err.begin(), onFile.err.end(), '\n'), 1) << onFile.err;
  EXPECT_EQ(onFile.out, "");
  const TerminalRun onTerminal = RunOnTerminal(args, 80, 0);
  EXPECT_EQ(onTerminal.exitCode, 0);
  EXPECT_EQ(onTerminal.raw.rfind(unread, 0), 0u) << onTerminal.raw;
  // The pseudo-terminal turns the final line break into "\r\n", so the only carriage return sits
  // just before the end, and no progress line was painted.
  EXPECT_EQ(onTerminal.raw.find('\r'), onTerminal.raw.size() - 2) << onTerminal.raw;
  std::remove(out.c_str());
}

TEST_F(CliProgressOutput, VerboseAddsALinePerRequest) {
  const std::string log = TempPath("requests.log");
  // The server writes one line to this log for each request it serves.
  SampleSiteProcess server(kSampleSite, kDb, {"--log", log});
  ASSERT_TRUE(server.ok());
  const std::string out = TempPath("verbose.csv");
  std::vector<std::string> args = {"crawl"};
  const auto crawl = CrawlArgs(server, kDb, 1, kYokohama, out);
  args.insert(args.end(), crawl.begin(), crawl.end());
  args.push_back("-v");
  const ProcessResult run = RunProcess(kCli, args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The server is stopped before its log is read, so the count is compared against a finished log.
  server.Stop();
  // One -v line per request: path, status 200, size and time.
  const std::regex requestLine("^/search/velkan/agent/[^ ]+ 200 [0-9]+ bytes [0-9]+ ms$");
  int requests = 0;
  for (std::size_t start = 0, end; (end = run.err.find('\n', start)) != std::string::npos;
       start = end + 1)
    requests += std::regex_match(run.err.substr(start, end - start), requestLine) ? 1 : 0;
  const std::string served = ReadFileBytes(log);
  EXPECT_GT(requests, 8);  // area and list pages of four cities, and their offices
  // Every served request has exactly one -v line, and no other line matches.
  EXPECT_EQ(requests, std::count(served.begin(), served.end(), '\n')) << run.err;
  EXPECT_NE(run.err.find("神奈川県 - 横浜市磯子区 : "), std::string::npos);  // the city lines stay
  std::remove(out.c_str());
  std::remove(log.c_str());
}

TEST(CliQuiet, KeepsErrors) {
  const std::string out = TempPath("quiet_unreachable.csv");
  // Port 9 on loopback refuses the connection; with -q the failure is still reported, and the exit
  // code is 9.
  const ProcessResult r =
      RunProcess(kCli, {"crawl", "--site", "1", "--out", out, "--db", kDb, "--prefectures", "31",
                        "--site1-origin", "http://127.0.0.1:9", "--pace", "0", "-q"});
  EXPECT_EQ(r.exitCode, 9);
  EXPECT_NE(r.err.find("could not be reached"), std::string::npos);
  std::remove(out.c_str());
}

TEST(CliVerbose, NamesTheCauseOfARequestWithoutAnswer) {
  const std::string out = TempPath("verbose_unreachable.csv");
  // A single city, so the first line on standard error is the first attempt at its area page.
  const ProcessResult r = RunProcess(
      kCli, {"crawl", "--site", "1", "--out", out, "--db", kDb, "--prefecture", "31", "--cities",
             "鳥取市", "--site1-origin", "http://127.0.0.1:9", "--pace", "0", "-v"});
  EXPECT_EQ(r.exitCode, 9);
  // Four attempts at the area page, each a line of its own.
  EXPECT_EQ(r.err.rfind("/search/velkan/agent/area/31 Connection refused 0 bytes ", 0), 0u)
      << r.err;
  std::remove(out.c_str());
}

}  // namespace
}  // namespace mv::test
