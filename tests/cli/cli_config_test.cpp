// Setting the program up from the command line: config, --version, and a missing origin.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/rebuild_page_server.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;

// A copy of the program laid out as installed (prefix/bin, prefix/share/miravel) or portable
// (bin/db), with the XDG folders of this test.
class CliConfig : public testing::Test {
 protected:
  // Lays out an installed copy: the program under prefix/bin and the shipped database under
  // prefix/share/miravel. The XDG variables are set in this process and point the runs' settings
  // and data folders into the test folder, as the expected paths below show.
  void SetUp() override {
    dir_ = testing::TempDir() + "mv_config_" + std::to_string(::getpid());
    // Removes whatever an earlier run with the same process id left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/prefix/bin");
    fs::create_directories(dir_ + "/prefix/share/miravel");
    fs::copy_file(kCli, dir_ + "/prefix/bin/miravel-cli");
    fs::copy_file(kDb, dir_ + "/prefix/share/miravel/mv_data.db");
    ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the copied program, so it looks for its files relative to prefix/bin instead of the build
  // tree.
  ProcessResult Run(const std::vector<std::string>& args) const {
    return RunProcess(dir_ + "/prefix/bin/miravel-cli", args);
  }
  std::string Ini() const { return dir_ + "/config/miravel/mv.ini"; }

  std::string dir_;
};

TEST_F(CliConfig, ShowsTheFilesInUseAndStoresOrigins) {
  ProcessResult r = Run({"config"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Before any setting exists, the database path shown is the copy under the data folder, not the
  // shipped one.
  EXPECT_EQ(r.out, "settings file: " + Ini() + "\narea database: " + dir_ +
                       "/data/miravel/mv_data.db\nsite 1 (Miravel) origin: (not set)\n"
                       "site 2 (Tesska) origin: (not set)\nCA file: (not set)\n");
  EXPECT_FALSE(fs::exists(dir_ + "/config"));  // showing writes nothing

  // The first origin's trailing slash is dropped; the file is written with a [Sites] section and
  // CRLF line endings.
  r = Run({"config", "--site1-origin", "http://127.0.0.1:8081/", "--site2-origin",
           "https://t.example"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("site 1 (Miravel) origin: http://127.0.0.1:8081\n"), std::string::npos);
  EXPECT_NE(r.out.find("site 2 (Tesska) origin: https://t.example\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Ini()),
            "[Sites]\r\nSite1Origin=http://127.0.0.1:8081\r\nSite2Origin=https://t.example\r\n");
}

TEST_F(CliConfig, RefusesABadOriginSayingWhyAndStoresNothing) {
  ASSERT_EQ(Run({"config", "--site2-origin", "https://t.example"}).exitCode, 0);
  const std::string before = ReadFileBytes(Ini());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://127.0.0.1:99999", "port"},     {"http://[::1", "not a URL"},
      {"ftp://t.example", "scheme"},          {"http://t.example/path", "path"},
      {"http://user@t.example", "user name"}, {"http:///t.example", "host is missing"},
      {"https:///", "host is missing"},
  };
  for (const auto& [origin, why] : cases) {
    // The good site-1 origin in the same command is not stored either: the whole command is
    // refused with 64, and the file stays unchanged byte for byte.
    const ProcessResult r =
        Run({"config", "--site1-origin", "http://good.example", "--site2-origin", origin});
    EXPECT_EQ(r.exitCode, 64) << origin;
    EXPECT_NE(r.err.find("--site2-origin"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(Ini()), before) << origin;
  }
  // The same origin as a flag of a run is refused before anything is requested.
  const std::string out = dir_ + "/out.csv";
  // The same bad origin given to crawl or rebuild-cities is refused with 64, and no output file is
  // made.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"crawl", "--site", "1", "--out", out, "--prefectures", "13",
                                 "--site1-origin", "http:///t.example"},
        std::vector<std::string>{"rebuild-cities", "--site", "1", "--site1-origin", "https:///"}}) {
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 64) << args[0];
    EXPECT_NE(r.err.find("host is missing"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(out));
}

// The shipped database cannot be copied into place (a file stands where its folder goes): said
// in the run's language, with the system's reason.
TEST_F(CliConfig, AnAreaDatabaseThatCannotBeCopiedIsToldInTheRunsLanguage) {
  // The locale folder beside the built program is copied under prefix/share so that the Japanese
  // message can be found.
  fs::copy(fs::path(kCli).parent_path() / "locale", dir_ + "/prefix/share/locale",
           fs::copy_options::recursive);
  fs::create_directories(dir_ + "/data");
  // A file named miravel stands where the data folder must go, so copying the database there
  // fails.
  std::ofstream(dir_ + "/data/miravel") << "not a folder";
  const std::string shipped = dir_ + "/prefix/share/miravel/mv_data.db";
  const std::string target = dir_ + "/data/miravel/mv_data.db";
  const struct {
    const char* locale;
    std::string error;
  } cases[] = {
      {"ja_JP.UTF-8", shipped + " を " + target + " にコピーできません：フォルダが見つかりません"},
      {"C.UTF-8", "cannot copy " + shipped + " to " + target + ": Not a directory"},
  };
  ::unsetenv("LANGUAGE");
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.locale, 1);
    const ProcessResult r = Run({"list-prefectures"});
    EXPECT_EQ(r.exitCode, 66) << c.locale;
    // Exit 66 and exactly one line prefixed with the program name; the reason also follows the
    // locale.
    EXPECT_EQ(r.err, "miravel-cli: " + c.error + "\n") << c.locale;
  }
  ::unsetenv("LC_ALL");
}

TEST_F(CliConfig, PortableLayoutUsesTheDbFolderBesideTheProgram) {
  // A db folder beside the program makes it portable: the settings file and the database both come
  // from bin/db, whatever the XDG variables say.
  fs::create_directories(dir_ + "/bin/db");
  fs::copy_file(kCli, dir_ + "/bin/miravel-cli");
  fs::copy_file(kDb, dir_ + "/bin/db/mv_data.db");
  const ProcessResult r = RunProcess(dir_ + "/bin/miravel-cli", {"config"});
  EXPECT_EQ(r.exitCode, 0);
  // rfind at position 0 is a starts-with check; the lines after the two paths are not compared.
  EXPECT_EQ(r.out.rfind("settings file: " + dir_ + "/bin/db/mv.ini\narea database: " + dir_ +
                            "/bin/db/mv_data.db\n",
                        0),
            0u)
      << r.out;
}

TEST_F(CliConfig, AMissingOriginEndsAtOnceWith78AndNothingRequested) {
  // The server's origin is given only for the site the command does not use, so the needed origin
  // is missing; any request the server received would show up in Requested.
  RebuildPageServer server;  // the other site's origin: it must not be asked either
  ASSERT_FALSE(server.Origin().empty());
  const std::string out = dir_ + "/out.csv";
  struct Case {
    int site;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {1,
       {"crawl", "--site", "1", "--out", out, "--prefectures", "all", "--site2-origin",
        server.Origin()}},
      {2,
       {"crawl", "--site", "2", "--out", out, "--prefecture", "13", "--cities", "港区",
        "--site1-origin", server.Origin()}},
      {1, {"rebuild-cities", "--site", "1", "--site2-origin", server.Origin()}},
      {2, {"rebuild-cities", "--site", "2", "--site1-origin", server.Origin()}},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    const std::string flag = "--site" + std::to_string(c.site) + "-origin";
    // Exit 78 with a single line naming the missing flag and the settings file where the origin
    // could be stored.
    EXPECT_EQ(r.exitCode, 78) << c.args[0] << " " << c.site;
    EXPECT_NE(r.err.find(flag), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(Ini()), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_TRUE(server.Requested().empty());
  EXPECT_FALSE(fs::exists(out));
  // The missing origin is found before the area database is copied into the data folder.
  EXPECT_FALSE(fs::exists(dir_ + "/data"));  // not even the database was copied
}

TEST_F(CliConfig, StoresTheCaFileByItsFullPathAndRefusesOneThatCannotBeRead) {
  fs::create_directories(dir_ + "/certs");
  const std::string ca = dir_ + "/certs/company-ca.pem";
  {
    std::FILE* f = std::fopen(ca.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("-----BEGIN CERTIFICATE-----\n", f);
    std::fclose(f);
  }
  // The path given with ../ is stored as a full path without it.
  ProcessResult r = Run({"config", "--ca-file", dir_ + "/certs/../certs/company-ca.pem"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nCA file: " + ca + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFileBytes(Ini()), "[Sites]\r\nCaFile=" + ca + "\r\n");

  // A file that is not there is refused where it is given, and nothing is stored.
  for (const char* command : {"config", "crawl", "rebuild-cities"}) {
    // Every command that takes the flag refuses a missing CA file with 64, and the stored setting
    // stays as it was.
    r = Run({command, "--ca-file", dir_ + "/certs/missing.pem"});
    EXPECT_EQ(r.exitCode, 64) << command;
    EXPECT_NE(r.err.find("--ca-file"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFileBytes(Ini()), "[Sites]\r\nCaFile=" + ca + "\r\n");

  // A stored file that has gone is an unusable setting: nothing is requested, and the message
  // says how to change it.
  RebuildPageServer server;
  fs::remove(ca);
  // With the stored CA file removed, the crawl ends with 66 before asking the server anything,
  // naming the file and the config command that changes it.
  r = Run({"crawl", "--site", "2", "--out", dir_ + "/out.csv", "--prefecture", "13", "--cities",
           "港区", "--site2-origin", server.Origin()});
  EXPECT_EQ(r.exitCode, 66) << r.err;
  EXPECT_NE(r.err.find(ca), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("config --ca-file"), std::string::npos) << r.err;
  EXPECT_TRUE(server.Requested().empty());

  // An empty value removes it.
  r = Run({"config", "--ca-file", ""});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nCA file: (not set)\n"), std::string::npos) << r.out;
}

TEST(CliVersion, PrintsTheVersionAndSucceeds) {
  const ProcessResult r = RunProcess(kCli, {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  // A single line beginning with the program name, and nothing on standard error.
  EXPECT_EQ(r.out.rfind("miravel-cli ", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  EXPECT_TRUE(r.err.empty());
}

}  // namespace
}  // namespace mv::test
