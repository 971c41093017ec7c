// Where the programs find and put their files: the portable and the installed layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/runtime_paths.h"
#include "support/test_files.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

// The fixture stands in for a whole install. prefix/bin is the executable folder (with its db
// subfolder), prefix/share/miravel holds shipped data and home is the user's home. Everything is
// rebuilt for each test.
class RuntimePathsTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / "runtime_paths";
    fs::remove_all(root_);
    fs::create_directories(root_ / "prefix/bin/db");
    fs::create_directories(root_ / "prefix/share/miravel");
    fs::create_directories(root_ / "home");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string At(const std::string& relative) const { return (root_ / relative).string(); }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Empty XDG values mean the variables are unset.
  PathEnvironment Env(const std::string& data = {}, const std::string& config = {}) const {
    return PathEnvironment{At("prefix/bin"), At("home"), data, config};
  }

  fs::path root_;
};

// The layout is portable exactly when prefix/bin/db/mv_data.db exists. Then every file sits beside
// the executable and XDG is ignored. Installed paths use an absolute XDG folder plus "miravel", or
// else fall back to home/.local/share and home/.config. An installed layout has empty page-file
// paths and names the shipped database under share.
TEST_F(RuntimePathsTest, LayoutAndPathsFollowTheExecutableFolderAndTheXdgVariables) {
  struct Case {
    const char* name;
    bool dbBesideExe;
    std::string xdgData, xdgConfig;
    std::string areaDb, settings, jobPage, rebuildPage;
  };
  const Case cases[] = {
      {"portable", true, "", "", "prefix/bin/db/mv_data.db", "prefix/bin/db/mv.ini",
       "prefix/bin/db/tmp.dat", "prefix/bin/tmp.dat"},
      {"portable ignores XDG", true, At("data"), At("config"), "prefix/bin/db/mv_data.db",
       "prefix/bin/db/mv.ini", "prefix/bin/db/tmp.dat", "prefix/bin/tmp.dat"},
      {"installed, XDG unset", false, "", "", "home/.local/share/miravel/mv_data.db",
       "home/.config/miravel/mv.ini", "", ""},
      {"installed, XDG set", false, At("data"), At("config"), "data/miravel/mv_data.db",
       "config/miravel/mv.ini", "", ""},
      {"installed, relative XDG ignored", false, "data", "config",
       "home/.local/share/miravel/mv_data.db", "home/.config/miravel/mv.ini", "", ""},
  };
  for (const Case& c : cases) {
    // The database file alone decides the layout, so it is removed before each case to stop one
    // case making the next one portable.
    fs::remove(At("prefix/bin/db/mv_data.db"));
    if (c.dbBesideExe)
      Write(At("prefix/bin/db/mv_data.db"), "db");
    const RuntimePaths p = ResolveRuntimePaths(Env(c.xdgData, c.xdgConfig));
    // Empty expectations stay empty rather than becoming the fixture root.
    const auto expect = [&](const std::string& rel) { return rel.empty() ? rel : At(rel); };
    EXPECT_EQ(p.layout, c.dbBesideExe ? Layout::kPortable : Layout::kInstalled) << c.name;
    EXPECT_EQ(p.areaDb, expect(c.areaDb)) << c.name;
    EXPECT_EQ(p.settingsFile, expect(c.settings)) << c.name;
    EXPECT_EQ(p.jobPageFile, expect(c.jobPage)) << c.name;
    EXPECT_EQ(p.rebuildPageFile, expect(c.rebuildPage)) << c.name;
    EXPECT_EQ(p.shippedAreaDb,
              c.dbBesideExe ? std::string() : At("prefix/share/miravel/mv_data.db"))
        << c.name;
  }
}

// The installed layout has no page files until UsePageFolder points both at tmp.dat in the given
// folder.
TEST_F(RuntimePathsTest, InstalledPageFilesGoToTheFolderGiven) {
  RuntimePaths p = ResolveRuntimePaths(Env());
  p.UsePageFolder(At("tmp"));
  EXPECT_EQ(p.jobPageFile, At("tmp/tmp.dat"));
  EXPECT_EQ(p.rebuildPageFile, At("tmp/tmp.dat"));
}

// With nothing shipped, PrepareAreaDb fails with an error naming the target. Once a shipped copy
// exists, the first call copies it and later calls keep the user's file.
TEST_F(RuntimePathsTest, InstalledCopiesTheShippedDatabaseOnceAndKeepsTheUsersCopy) {
  const RuntimePaths p = ResolveRuntimePaths(Env(At("data")));
  std::string error;
  EXPECT_FALSE(PrepareAreaDb(p, error));  // nothing shipped yet
  EXPECT_NE(error.find(p.areaDb), std::string::npos) << error;

  Write(At("prefix/share/miravel/mv_data.db"), "shipped");
  // A read-only source shows that the copy still ends up writable by its owner.
  fs::permissions(At("prefix/share/miravel/mv_data.db"), fs::perms::owner_read);
  ASSERT_TRUE(PrepareAreaDb(p, error)) << error;
  EXPECT_EQ(test::ReadFileBytes(p.areaDb), "shipped");
  EXPECT_NE(fs::status(p.areaDb).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(std::distance(fs::directory_iterator(At("data/miravel")), fs::directory_iterator()),
            1);  // no partial copy left behind

  // The overwrite proves the second call does not copy again.
  Write(p.areaDb, "rebuilt by the user");
  ASSERT_TRUE(PrepareAreaDb(p, error));
  EXPECT_EQ(test::ReadFileBytes(p.areaDb), "rebuilt by the user");
}

// A portable layout whose folder is missing gets neither a database nor a settings folder, and
// nothing is created. The installed layout does create config/miravel.
TEST_F(RuntimePathsTest, PortableNeverCopiesAndNeverCreatesItsDbFolder) {
  const RuntimePaths portable = PortablePaths(At("elsewhere"));
  std::string error;
  EXPECT_FALSE(PrepareAreaDb(portable, error));
  EXPECT_FALSE(PrepareSettingsFolder(portable));
  EXPECT_FALSE(fs::exists(At("elsewhere")));

  const RuntimePaths installed = ResolveRuntimePaths(Env({}, At("config")));
  EXPECT_TRUE(PrepareSettingsFolder(installed));
  EXPECT_TRUE(fs::is_directory(At("config/miravel")));
}

}  // namespace
}  // namespace mv
