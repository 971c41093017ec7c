// sample-site: the sample directory server, the prediction of a crawl's CSV file and of a
// rebuild's city table.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/directory_month.h"
#include "sample-site/expected_changes.h"
#include "sample-site/expected_cities.h"
#include "sample-site/expected_csv.h"
#include "sample-site/server.h"
#include "sample-site/tool_options.h"

namespace mv::sample {
namespace {

// Exit statuses: 0 success, 3 output not written, 64 bad command line or selection, 66 database
// not loadable.
constexpr int kExitOk = 0;
constexpr int kExitOutput = 3;
constexpr int kExitUsage = 64;
constexpr int kExitNoInput = 66;

// Looks for db/mv_data.db beside the running executable, found through Linux's /proc/self/exe
// link. If the link cannot be read, the path falls back to "./db/mv_data.db" relative to the
// working directory.
std::string DefaultDb() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : exe.parent_path()).string() + "/db/mv_data.db";
}

// Reports a CatalogError on stderr and returns false. Other exceptions pass through to the caller.
bool LoadCatalog(const std::string& db, CityCatalog& catalog) {
  try {
    catalog = CityCatalog::Load(db);
    return true;
  } catch (const CatalogError& e) {
    std::fprintf(stderr, "sample-site: %s\n", e.what());
    return false;
  }
}

// Loads the catalog and resolves the selection to cities, then writes either the predicted change
// lines to stdout or the predicted CSV to o.out. A prefecture or city the database lacks ends with
// the usage status.
int RunExpect(const ToolOptions& o) {
  CityCatalog catalog;
  if (!LoadCatalog(o.db, catalog))
    return kExitNoInput;
  std::vector<City> cities;
  std::string error;
  if (!SelectedCities(catalog, o.selection, cities, error)) {
    std::fprintf(stderr, "sample-site: %s\n", error.c_str());
    return kExitUsage;
  }
  const Site site = o.selection.site;
  if (o.changes) {
    const std::string lines =
        FormatChanges(PredictChanges(catalog, site, cities, o.allPages, o.site2Next));
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitOutput;
  }
  // Records are appended city by city in the order SelectedCities returns, so the CSV lines follow
  // the visiting order of the job.
  const std::string& origin = site == Site::kSite1 ? o.site1Origin : o.site2Origin;
  std::vector<ExpectedRecord> records;
  for (const City& city : cities) {
    const std::vector<ExpectedRecord> more =
        ExpectedCityRecords(catalog, site, city, origin, o.allPages, o.site2Next);
    records.insert(records.end(), more.begin(), more.end());
  }
  const std::string csv = ExpectedCsv(records);
  // Binary mode lets the CR LF line ends and Shift-JIS bytes of ExpectedCsv reach the file
  // unchanged.
  std::FILE* file = std::fopen(o.out.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "sample-site: cannot create %s\n", o.out.c_str());
    return kExitOutput;
  }
  const bool written = std::fwrite(csv.data(), 1, csv.size(), file) == csv.size();
  // fclose is evaluated first, so the file is closed even after a short write. Either failure
  // gives status 3.
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "sample-site: cannot write %s\n", o.out.c_str());
    return kExitOutput;
  }
  return kExitOk;
}

// Only the site of the selection is used here; prefectures and cities play no part in the rebuilt
// city table.
int RunCities(const ToolOptions& o) {
  CityCatalog catalog;
  if (!LoadCatalog(o.db, catalog))
    return kExitNoInput;
  const std::string lines = FormatCityLines(ExpectedRebuild(catalog, o.selection.site));
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  return std::fflush(stdout) == 0 ? kExitOk : kExitOutput;
}

}  // namespace
}  // namespace mv::sample

int main(int argc, char** argv) {
  using namespace mv::sample;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseToolOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "sample-site: %s\nTry 'sample-site --help'.\n", error.c_str());
    return kExitUsage;
  }
  // The default path is filled in before dispatch, so serve, expect and cities all read the same
  // database.
  if (options->db.empty())
    options->db = DefaultDb();
  // The month is set once before any command because office counts and generated offices read
  // DirectoryMonth().
  SetDirectoryMonth(options->month);
  switch (options->command) {
    case ToolCommand::kHelp:
      std::fputs(ToolUsage(), stdout);
      return kExitOk;
    case ToolCommand::kServe:
      options->serve.db = options->db;
      return RunServe(options->serve, stdout, stderr);
    case ToolCommand::kExpect:
      return RunExpect(*options);
    case ToolCommand::kCities:
      return RunCities(*options);
  }
  // Reached only when command holds a value outside the enum's listed cases.
  return kExitUsage;
}
