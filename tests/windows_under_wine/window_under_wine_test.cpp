// miravel.exe under Wine, driven from outside as a user would (tests/win32/window_driver.cpp): a
// whole job against the Linux sample directory server must write exactly the file the server
// predicts; and the installer must install silently, its window must keep the user's files in
// %APPDATA% / %LOCALAPPDATA% (nothing under the install folder), and the uninstaller must leave
// nothing of the program behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

const std::string kWine = MV_WINE;
const std::string kWineServer = MV_WINESERVER;
const std::string kWindow = MV_WINDOWS_WINDOW;
const std::string kDriver = MV_WINDOW_DRIVER;
const std::string kSetup = MV_WINDOWS_SETUP;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;
const std::string kLinuxCli = MV_LINUX_CLI;

// The Windows form of a Linux path, through Wine's drive Z: (the whole file system).
std::string WindowsPath(const fs::path& linux) {
  std::string s = "Z:" + linux.string();
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

fs::path Prefix() {
  const char* prefix = std::getenv("WINEPREFIX");
  return prefix ? fs::path(prefix) : fs::path();
}

// Every Wine process of the prefix has ended (the next test starts from a quiet prefix).
void WaitForWine() {
  RunProcess(kWineServer, {"-w"});
}

class WindowUnderWine : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& file : {kWindow, kDriver, kSampleSite})
      if (!fs::exists(file))
        GTEST_SKIP() << file << " is not built (make windows)";
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "no display (the test runs under xvfb-run)";
    // A Wine server left by an earlier test is bound to that test's display (or to none): the
    // window starts on this test's display with a server of its own.
    RunProcess(kWineServer, {"-k"});
  }
  void TearDown() override { WaitForWine(); }
};

// The first `n` cities of prefecture `pref` in the city table's order, as the window lists them.
std::vector<std::string> FirstCities(int pref, int n) {
  const ProcessResult list =
      RunProcess(kLinuxCli, {"list-cities", "--prefecture", std::to_string(pref), "--db", kDb});
  std::vector<std::string> names;
  std::istringstream lines(list.out);
  std::string line;
  while (static_cast<int>(names.size()) < n && std::getline(lines, line))
    names.push_back(line.substr(0, line.find(' ')));
  return names;
}

TEST_F(WindowUnderWine, AWholeJobWritesThePredictedFile) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const fs::path root = fs::path(testing::TempDir()) / ("mv_window_" + std::to_string(::getpid()));
  const fs::path folder = root / "Miravel";
  fs::create_directories(folder / "db");
  fs::copy_file(kWindow, folder / "miravel.exe");
  fs::copy_file(kDb, folder / "db" / "mv_data.db");
  // The selection the window restores: site 2, 東京都, its first two cities; and the origins.
  const std::vector<std::string> cities = FirstCities(13, 2);
  ASSERT_EQ(cities.size(), 2u);
  {
    std::ofstream ini(folder / "db" / "mv.ini", std::ios::binary);
    ini << "[Config]\r\nSelMode=1\r\nArea=13\r\nSelArea=11\r\n[Sites]\r\nSite1Origin="
        << server.site1Origin() << "\r\nSite2Origin=" << server.site2Origin() << "\r\n";
  }
  const fs::path out = root / "offices.csv";
  const ProcessResult run =
      RunProcess(kWine, {kDriver, "job", WindowsPath(folder / "miravel.exe"), WindowsPath(out)});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;

  const fs::path expected = root / "expected.csv";
  std::vector<std::string> expect = {"expect"};
  for (const std::string& a :
       CrawlArgs(server, kDb, 2, {"--prefecture", "13", "--cities", cities[0] + "," + cities[1]},
                 expected.string()))
    expect.push_back(a);
  const ProcessResult predicted = RunProcess(kSampleSite, expect);
  ASSERT_EQ(predicted.exitCode, 0) << predicted.err;
  const std::string csv = ReadFileBytes(out.string());
  EXPECT_GT(csv.size(), 500u);
  EXPECT_TRUE(csv == ReadFileBytes(expected.string())) << out << " differs from " << expected;
  // Closed while idle: the selection is saved beside the program (the portable layout).
  EXPECT_NE(ReadFileBytes((folder / "db" / "mv.ini").string()).find("SelArea=11"),
            std::string::npos);
  std::error_code ec;
  fs::remove_all(root, ec);
}

// The files below `dir`, relative to it.
std::set<std::string> FilesBelow(const fs::path& dir) {
  std::set<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file())
      files.insert(fs::relative(e.path(), dir).generic_string());
  return files;
}

// The user's own folders of the program in the prefix (%APPDATA%\miravel, %LOCALAPPDATA%\miravel).
std::vector<fs::path> UserFolders() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& user : fs::directory_iterator(Prefix() / "drive_c" / "users", ec)) {
    for (const char* sub : {"AppData/Roaming/miravel", "AppData/Local/miravel"})
      if (fs::exists(user.path() / sub))
        found.push_back(user.path() / sub);
  }
  return found;
}

TEST_F(WindowUnderWine, InstallerInstallsTheWindowRunsFromItAndTheUninstallerLeavesNothing) {
  if (!fs::exists(kSetup))
    GTEST_SKIP() << kSetup << " is not built (make windows-package)";
  const fs::path install = Prefix() / "drive_c" / "Program Files" / "Miravel";
  const fs::path shortcut = Prefix() / "drive_c" / "ProgramData" / "Microsoft" / "Windows" /
                            "Start Menu" / "Programs" / "Miravel事業所取得ソフト.lnk";
  const std::vector<std::string> uninstallKey = {
      "reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Miravel",
      "/reg:64"};
  std::error_code ec;
  fs::remove_all(install, ec);
  for (const fs::path& f : UserFolders())
    fs::remove_all(f, ec);

  const ProcessResult setup = RunProcess(kWine, {kSetup, "/S"});
  ASSERT_EQ(setup.exitCode, 0) << setup.err;
  WaitForWine();
  const std::set<std::string> installed = FilesBelow(install);
  EXPECT_EQ(installed, (std::set<std::string>{"bin/miravel-cli.exe", "bin/miravel.exe",
                                              "share/miravel/mv_data.db", "uninstall.exe"}));
  EXPECT_TRUE(fs::exists(shortcut));
  const ProcessResult key = RunProcess(kWine, uninstallKey);
  EXPECT_EQ(key.exitCode, 0) << key.out << key.err;
  EXPECT_NE(key.out.find("Miravel"), std::string::npos) << key.out;
  EXPECT_NE(key.out.find("UninstallString"), std::string::npos) << key.out;

  // The installed window: its database copied to %LOCALAPPDATA%, its settings written to
  // %APPDATA% when it closes; nothing under the install folder.
  const ProcessResult window =
      RunProcess(kWine, {kDriver, "open", "C:\\Program Files\\Miravel\\bin\\miravel.exe"});
  EXPECT_EQ(window.exitCode, 0) << window.out << window.err;
  WaitForWine();
  bool settings = false, database = false;
  for (const fs::path& f : UserFolders()) {
    settings = settings || fs::exists(f / "mv.ini");
    database = database || fs::exists(f / "mv_data.db");
  }
  EXPECT_TRUE(settings) << "no %APPDATA%\\miravel\\mv.ini";
  EXPECT_TRUE(database) << "no %LOCALAPPDATA%\\miravel\\mv_data.db";
  EXPECT_EQ(FilesBelow(install), installed) << "the window wrote under the install folder";

  const ProcessResult uninstall =
      RunProcess(kWine, {"C:\\Program Files\\Miravel\\uninstall.exe", "/S"});
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err;
  WaitForWine();  // the uninstaller runs on from a copy of itself
  EXPECT_FALSE(fs::exists(install)) << "left: " << testing::PrintToString(FilesBelow(install));
  EXPECT_FALSE(fs::exists(shortcut));
  EXPECT_NE(RunProcess(kWine, uninstallKey).exitCode, 0) << "the uninstall entry is still there";
  for (const fs::path& f : UserFolders())
    fs::remove_all(f, ec);
}

}  // namespace
}  // namespace mv::test
