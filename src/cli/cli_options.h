// Parsing and checking the command line of miravel-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mv::cli {

enum class Command {
  kHelp,
  kVersion,
  kCrawl,
  kRebuildCities,
  kListPrefectures,
  kListCities,
  kConfig,
  kConvert,
  kCompare
};

// How much a job prints on standard error besides its errors.
enum class Verbosity {
  kNormal,   // progress, failure lines, the summary
  kQuiet,    // -q: failure lines and errors only
  kVerbose,  // -v: as normal, plus one line per request
};

struct CliOptions {
  Command command = Command::kHelp;
  int site = 0;       // 1 or 2 (list-cities: 1 unless given)
  std::string out;    // crawl: the CSV or workbook; convert: the workbook; compare: the report
  std::string in;     // convert: the CSV file; compare: the older file
  std::string newer;  // compare: the newer file
  bool allPrefectureMode = true;             // --prefectures ... (else --prefecture N --cities ...)
  bool allPrefectures = false;               // --prefectures all
  std::vector<int> prefectures;              // --prefectures N[,N...]: those given by number
  std::vector<std::string> prefectureNames;  // --prefectures: those given by name (UTF-8)
  int prefecture = 0;                        // --prefecture N (0 when given by name)
  std::string prefectureName;                // --prefecture NAME
  std::vector<std::string> cities;           // --cities NAME[,NAME...] (UTF-8)
  std::optional<std::string> site1Origin;    // --site1-origin
  std::optional<std::string> site2Origin;    // --site2-origin
  std::optional<std::string> caFile;         // --ca-file, as an absolute path ("" = none)
  std::string db;                            // --db (empty: the layout's area database)
  double pace = 1.0;                         // --pace
  bool resume = false;                       // --resume: go on with --out's unfinished job
  bool restart = false;                      // --restart: start over whatever job --out holds
  bool allPages = false;                     // --all-pages: the result pages after the first
  Verbosity verbosity = Verbosity::kNormal;
};

// Parses argv. On a usage error returns nullopt and sets `error` to a one-line explanation.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error);

// The text printed by --help.
const char* UsageText();

// The line printed by --version.
std::string VersionText();

}  // namespace mv::cli
