// Where the programs find and put their files: the portable and the installed layout. The
// folders have Japanese names (a user's folder often has one): on Windows every name must reach
// the file system as UTF-16, or the database beside the program is not found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_path.h"
#include "settings/runtime_paths.h"
#include "support/test_files.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh tree. prefix/bin stands for the executable's folder and holds its db
// subfolder, prefix/share/miravel holds the shipped data, and home stands for the user's home.
class RuntimePathsTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = PathFromUtf8(testing::TempDir() + "事業所ツール");
    // Clearing the tree first matters because a leftover prefix/bin/db/mv_data.db from an
    // interrupted run would make every installed case resolve as portable.
    fs::remove_all(root_);
    fs::create_directories(root_ / "prefix/bin/db");
    fs::create_directories(root_ / "prefix/share/miravel");
    fs::create_directories(root_ / "home");
  }
  void TearDown() override {
    // Windows removes no read-only file.
    std::error_code ec;
    // The shipped database may have been made read-only. Write permission is restored before
    // removal, and the error_code overloads keep a missing file from throwing.
    fs::permissions(Fs("prefix/share/miravel/mv_data.db"), fs::perms::owner_write,
                    fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  std::string At(const std::string& relative) const {
    return PathToUtf8(root_ / PathFromUtf8(relative));
  }
  fs::path Fs(const std::string& relative) const { return root_ / PathFromUtf8(relative); }
  // `path` in the platform's own spelling (Windows joins with "\\"), for comparing.
  static std::string Normal(const std::string& path) {
    // An empty path stays empty, so fields that an installed layout leaves unset compare equal to
    // an empty expectation.
    return path.empty() ? path : PathToUtf8(PathFromUtf8(path).lexically_normal());
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(PathFromUtf8(path), std::ios::binary) << text;
  }
  // Empty data or config strings stand for unset XDG variables. The executable folder and home
  // always point into the fixture tree.
  PathEnvironment Env(const std::string& data = {}, const std::string& config = {}) const {
    return PathEnvironment{At("prefix/bin"), At("home"), data, config};
  }

  fs::path root_;
};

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
  // Layout depends only on whether prefix/bin/db/mv_data.db exists. Each case removes it first and
  // recreates it only for the portable cases, so no case inherits the previous one's layout.
  for (const Case& c : cases) {
    fs::remove(Fs("prefix/bin/db/mv_data.db"));
    if (c.dbBesideExe)
      Write(At("prefix/bin/db/mv_data.db"), "db");
    const RuntimePaths p = ResolveRuntimePaths(Env(c.xdgData, c.xdgConfig));
    // Relative expectations become absolute, normalised paths under the fixture root. The
    // installed rows leave both page files empty, meaning none is set.
    const auto expect = [&](const std::string& rel) { return rel.empty() ? rel : Normal(At(rel)); };
    EXPECT_EQ(p.layout, c.dbBesideExe ? Layout::kPortable : Layout::kInstalled) << c.name;
    EXPECT_EQ(Normal(p.areaDb), expect(c.areaDb)) << c.name;
    EXPECT_EQ(Normal(p.settingsFile), expect(c.settings)) << c.name;
    EXPECT_EQ(Normal(p.jobPageFile), expect(c.jobPage)) << c.name;
    EXPECT_EQ(Normal(p.rebuildPageFile), expect(c.rebuildPage)) << c.name;
    // shippedAreaDb is set only in the installed layout, where it points at
    // prefix/share/miravel/mv_data.db.
    EXPECT_EQ(Normal(p.shippedAreaDb),
              c.dbBesideExe ? std::string() : expect("prefix/share/miravel/mv_data.db"))
        << c.name;
  }
}

TEST_F(RuntimePathsTest, InstalledPageFilesGoToTheFolderGiven) {
  RuntimePaths p = ResolveRuntimePaths(Env());
  // UsePageFolder points both page files at the same tmp.dat inside the given folder.
  p.UsePageFolder(At("tmp"));
  EXPECT_EQ(Normal(p.jobPageFile), Normal(At("tmp/tmp.dat")));
  EXPECT_EQ(Normal(p.rebuildPageFile), Normal(At("tmp/tmp.dat")));
}

TEST_F(RuntimePathsTest, InstalledCopiesTheShippedDatabaseOnceAndKeepsTheUsersCopy) {
  const RuntimePaths p = ResolveRuntimePaths(Env(At("data")));
  std::string error;
  // With no shipped file, the call fails, and the message must name the target path p.areaDb.
  EXPECT_FALSE(PrepareAreaDb(p, error));  // nothing shipped yet
  EXPECT_NE(error.find(p.areaDb), std::string::npos) << error;

  Write(At("prefix/share/miravel/mv_data.db"), "shipped");
  // The shipped file is made owner-read-only so the test can check that the copy is still writable
  // afterwards.
  fs::permissions(Fs("prefix/share/miravel/mv_data.db"), fs::perms::owner_read);
  ASSERT_TRUE(PrepareAreaDb(p, error)) << error;
  EXPECT_EQ(test::ReadFileBytes(p.areaDb), "shipped");
  EXPECT_NE(fs::status(PathFromUtf8(p.areaDb)).permissions() & fs::perms::owner_write,
            fs::perms::none);
  // Exactly one entry in data/miravel means the copy is the only file there.
  EXPECT_EQ(std::distance(fs::directory_iterator(Fs("data/miravel")), fs::directory_iterator()),
            1);  // no partial copy left behind

  Write(p.areaDb, "rebuilt by the user");
  // Once the user's file exists, a later call must leave its contents untouched.
  ASSERT_TRUE(PrepareAreaDb(p, error));
  EXPECT_EQ(test::ReadFileBytes(p.areaDb), "rebuilt by the user");
}

// A portable layout never copies a database or makes its db folder, so both calls fail and
// "elsewhere" is never created. The installed layout creates config/miravel on demand.
TEST_F(RuntimePathsTest, PortableNeverCopiesAndNeverCreatesItsDbFolder) {
  const RuntimePaths portable = PortablePaths(At("elsewhere"));
  std::string error;
  EXPECT_FALSE(PrepareAreaDb(portable, error));
  EXPECT_FALSE(PrepareSettingsFolder(portable));
  EXPECT_FALSE(fs::exists(Fs("elsewhere")));

  const RuntimePaths installed = ResolveRuntimePaths(Env({}, At("config")));
  EXPECT_TRUE(PrepareSettingsFolder(installed));
  EXPECT_TRUE(fs::is_directory(Fs("config/miravel")));
}

}  // namespace
}  // namespace mv
