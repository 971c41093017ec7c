// miravel-cli: the window's jobs and maintenance commands, headless.
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "areadb/area_db.h"
#include "cli/area_names.h"
#include "cli/cli_job_host.h"
#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/compare_command.h"
#include "cli/convert_command.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/job_report.h"
#include "cli/list_command.h"
#include "cli/option_checks.h"
#include "cli/rebuild_command.h"
#include "cli/stop_signals.h"
#include "cli/terminal.h"
#include "cli/text_output.h"
#include "cli/translation.h"
#include "cli/unfinished_job_check.h"
#include "job/crawl_driver.h"
#include "job/crawl_job.h"
#include "job/job_end.h"
#include "job/job_resume.h"
#include "net/proxy_setting_place.h"
#include "net/site_origin.h"
#include "platform/file_path.h"
#include "platform/private_temp_dir.h"
#include "settings/path_environment.h"
#include "settings/settings_keys.h"
#include "text/page_file.h"

namespace mv::cli {
namespace {

void Error(const std::string& message) {
  PrintText(stderr, "miravel-cli: %s\n", message.c_str());
}

struct Environment {
  RuntimePaths paths = CurrentRuntimePaths();
  std::string dbPath;
  std::string site1Origin;
  std::string site2Origin;
  std::string caFile;  // the extra CA file, empty when none
};

// The site of --site 1|2 (the options allow no other number).
Site SiteOfFlag(int number) {
  return SiteOfNumber(number).value_or(Site::kMiravel);
}

const char* SiteName(int site) {
  return SiteBrand(SiteOfFlag(site));
}

// Resolves the origins (flags first, then the settings file's [Sites]). A stored origin that is
// not one is an unusable setting.
bool ResolveOrigins(const CliOptions& o, Environment& env) {
  const std::string& ini = env.paths.settingsFile;
  env.site1Origin = o.site1Origin ? *o.site1Origin : ReadSetting(ini, kSite1OriginSetting);
  env.site2Origin = o.site2Origin ? *o.site2Origin : ReadSetting(ini, kSite2OriginSetting);
  for (std::string* origin : {&env.site1Origin, &env.site2Origin}) {
    if (!IsValidOrigin(*origin)) {
      Error(Fill(Tr("the origin '{1}' in {2} must be http(s)://host[:port]: {3}"),
                 {*origin, ini, OriginProblemWords(CheckOrigin(*origin))}));
      return false;
    }
    *origin = NormalizeOrigin(*origin);
  }
  return true;
}

// The extra CA file: --ca-file, else the settings file's [Sites] CaFile. A stored file that
// cannot be read is an unusable setting (a job without it would fail at the first page).
bool ResolveCaFile(const CliOptions& o, Environment& env) {
  const std::string& ini = env.paths.settingsFile;
  env.caFile = o.caFile ? *o.caFile : ReadSetting(ini, kCaFileSetting);
  std::error_code ec;
  if (env.caFile.empty() || std::filesystem::is_regular_file(PathFromUtf8(env.caFile), ec))
    return true;
  Error(Fill(Tr("the CA file '{1}' (CaFile in [Sites] of {2}) names no file that can be read: "
                "store another with 'miravel-cli config --ca-file FILE', or remove it with "
                "'miravel-cli config --ca-file \"\"'"),
             {env.caFile, ini}));
  return false;
}

// A site without an origin is a missing setting: the command ends before anything is requested.
bool HasOrigin(int site, const Environment& env) {
  if (!(site == 1 ? env.site1Origin : env.site2Origin).empty())
    return true;
  Error(Fill(Tr("site {1} ({2}) has no origin: give --site{1}-origin URL, or store one with "
                "'miravel-cli config --site{1}-origin URL' (Site{1}Origin in [Sites] of {3})"),
             {std::to_string(site), SiteName(site), env.paths.settingsFile}));
  return false;
}

// The area database: --db, or the layout's (copied into place on first use when installed).
bool ResolveDatabase(const CliOptions& o, Environment& env) {
  if (!o.db.empty()) {
    env.dbPath = o.db;
    if (!PageFileExists(env.dbPath)) {
      Error(Fill(Tr("area database not found: {1}"), {env.dbPath}));
      return false;
    }
    return true;
  }
  env.dbPath = env.paths.areaDb;
  std::string error;
  AreaDbProblem problem;
  if (!PrepareAreaDb(env.paths, error, &problem)) {
    Error(AreaDbSetupFailureText(error, problem, env.paths));
    return false;
  }
  return true;
}

std::vector<std::string> Utf8Names(const std::vector<SjisText>& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const SjisText& name : names)
    out.push_back(SjisToUtf8(name));
  return out;
}

// "A, B, C".
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names)
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

// " (closest: A, B)" for the closest names found, or "".
std::string Suggestions(const std::vector<std::string>& closest) {
  return closest.empty() ? std::string() : Fill(Tr(" (closest: {1})"), {NameList(closest)});
}

// The prefectures that have a city `typed` names (横浜市: 神奈川県), for one who gave a city
// where a prefecture was asked for.
std::vector<std::string> PrefecturesWithCity(const std::string& typed,
                                             const std::vector<std::string>& names, AreaDb& db) {
  std::vector<std::string> found;
  for (std::size_t i = 1; i <= names.size(); ++i) {
    if (!FindCityRows(typed, Utf8Names(db.SelectCityNames(static_cast<int>(i)))).empty())
      found.push_back(names[i - 1]);
  }
  return found;
}

// The prefecture `typed` names (a number, 東京都, 東京 or tokyo), or 0 after saying why not.
int ResolvePrefecture(const std::string& typed, const std::vector<std::string>& names, AreaDb& db) {
  std::vector<std::string> alphas;
  for (std::size_t i = 1; i <= names.size(); ++i)
    alphas.push_back(SjisToUtf8(db.SelectAreaAlpha(std::to_string(i))));
  const int found = FindPrefecture(typed, names, alphas);
  if (found != 0)
    return found;
  const std::vector<std::string> holders = PrefecturesWithCity(typed, names, db);
  if (!holders.empty()) {
    Error(Fill(Tr("there is no prefecture '{1}': {1} is a city of {2} (for a crawl: "
                  "--prefecture {3} --cities {1})"),
               {typed, NameList(holders), holders.front()}));
    return 0;
  }
  Error(Fill(Tr("there is no prefecture '{1}'{2}: 'miravel-cli list-prefectures' lists them"),
             {typed, Suggestions(ClosestPrefectures(typed, names, alphas))}));
  return 0;
}

// The selection of these options: the prefectures, or the cities of the prefecture, that they
// name, each once and in the area database's order (the order a job visits them in).
bool BuildSelection(const CliOptions& o, AreaDb& db, Selection& sel) {
  const std::vector<SjisText> prefectures = db.SelectAreaNames();
  const std::vector<std::string> prefectureNames = Utf8Names(prefectures);
  sel.site = SiteOfFlag(o.site);
  if (o.allPrefectureMode) {
    sel.prefecture = 0;
    std::vector<bool> chosen(prefectures.size(), o.allPrefectures);
    std::vector<int> ticked = o.prefectures;
    for (const std::string& name : o.prefectureNames) {
      const int n = ResolvePrefecture(name, prefectureNames, db);
      if (n == 0)
        return false;
      ticked.push_back(n);
    }
    for (int n : ticked) {
      if (static_cast<std::size_t>(n) > prefectures.size()) {
        Error(Fill(Tr("prefecture {1} is not in the area database"), {std::to_string(n)}));
        return false;
      }
      chosen[static_cast<std::size_t>(n - 1)] = true;
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      if (chosen[i])
        sel.prefectures.push_back(static_cast<int>(i + 1));
    }
    return true;
  }
  const int prefecture = o.prefectureName.empty()
                             ? o.prefecture
                             : ResolvePrefecture(o.prefectureName, prefectureNames, db);
  if (prefecture == 0)
    return false;
  sel.prefecture = prefecture;
  const std::vector<SjisText> cities = db.SelectCityNames(prefecture);
  std::vector<bool> chosen(cities.size(), false);
  const std::vector<std::string> cityNames = Utf8Names(cities);
  for (const std::string& name : o.cities) {
    const std::vector<std::size_t> rows = FindCityRows(name, cityNames);
    if (rows.empty()) {
      const std::string number = std::to_string(prefecture);
      Error(Fill(Tr("prefecture {1} has no city named '{2}'{3}: 'miravel-cli list-cities "
                    "--prefecture {1}' lists its cities"),
                 {number, name, Suggestions(ClosestNames(name, cityNames))}));
      return false;
    }
    for (std::size_t row : rows)
      chosen[row] = true;
  }
  for (std::size_t row = 0; row < chosen.size(); ++row) {
    if (chosen[row])
      sel.cities.push_back(cities[row]);
  }
  return true;
}

// Why the site could not be reached and what to do about it: said also with -q.
void SayUnreachable(const CliOptions& o, const Environment& env, const CrawlJob& job) {
  const auto say = [](const std::string& line) { PrintText(stderr, "%s\n", line.c_str()); };
  if (job.ProxySeemsWrong()) {
    // The proxy failed, not the site: the proxy setting is what to look at.
    say(Fill(Tr("Site {1} ({2}) could not be reached through the proxy: {3}."),
             {std::to_string(o.site), SiteName(o.site), LastFailureCause(job)}));
    say(Fill(Tr("Check the proxy setting, not the site's origin: {1}."),
             {JapaneseRun() ? ProxySettingPlaceJapanese() : ProxySettingPlaceEnglish()}));
    if (job.officesWritten > 0) {
      say(Fill(Tr("{1} offices written to {2} (unfinished)."),
               {std::to_string(job.officesWritten), o.out}));
    }
    return;
  }
  if (job.OriginSeemsWrong()) {
    // Nothing arrived and the failure says the origin itself may be wrong: waiting will not
    // help, the setting might.
    const std::string site = std::to_string(o.site);
    const std::string& origin = o.site == 1 ? env.site1Origin : env.site2Origin;
    say(Fill(Tr("Site {1} ({2}) could not be reached at {3}: {4}."),
             {site, SiteName(o.site), origin, LastFailureCause(job)}));
    say(Fill(Tr("Check the site's origin: 'miravel-cli config' shows it; --site{1}-origin URL "
                "sets another for one run, 'miravel-cli config --site{1}-origin URL' stores it."),
             {site}));
    return;
  }
  const std::string cause = LastFailureCause(job);
  say(cause.empty() ? std::string(Tr("The site could not be reached."))
                    : Fill(Tr("The site could not be reached ({1})."), {cause}));
  if (job.officesWritten > 0) {
    say(Fill(Tr("{1} offices written to {2} (unfinished)."),
             {std::to_string(job.officesWritten), o.out}));
  }
  say(Tr("Try again later: the same command with --resume goes on where the job stopped."));
}

// Tells how the job ended (a summary, the unread offices, the end and what to do next) and
// returns the exit status.
int ReportJobEnd(const CliOptions& o, const Environment& env, const CrawlJob& job) {
  // -q keeps only what went wrong: the outcome is in the exit status.
  const bool quiet = o.verbosity == Verbosity::kQuiet;
  const auto say = [](const std::string& line) { PrintText(stderr, "%s\n", line.c_str()); };
  if (!quiet && job.outputError.empty() && job.errorMessage.empty()) {
    for (const std::string& line : JobSummaryLines(job))
      say(line);
  }
  // Offices left unread are what the user did not get: said also with -q.
  if (job.outputError.empty() && job.errorMessage.empty() && job.citiesOverFirstPage > 0)
    say(UnreadOfficesNotice(job));

  const std::string written = std::to_string(job.officesWritten);
  const JobEnd end = DecideJobEnd(job, StopRequested());
  const int status = CrawlExitStatus(end, job.pagesFailed);
  switch (end) {
    case JobEnd::kOutputFailed:
      Error(WriteFailureText(job.outputError, job.outputFile, job.outputErrno));
      return status;
    case JobEnd::kCrawlError:
      Error(job.errorMessage);
      return status;
    case JobEnd::kStopped:
      if (!quiet) {
        say(Fill(Tr("Interrupted: {1} offices written to {2}."), {written, o.out}));
        say(
            Tr("The same command with --resume goes on from the city after the last one "
               "finished."));
      }
      return status;
    case JobEnd::kUnreachable:
      SayUnreachable(o, env, job);
      return status;
    case JobEnd::kNoData:
    case JobEnd::kDone:
      break;
  }
  if (quiet)
    return status;
  if (status == kExitIncomplete) {
    say(Fill(Tr("{1} offices written to {2}; pages that could not be fetched: {3}"),
             {written, o.out, std::to_string(job.pagesFailed)}));
  } else if (end == JobEnd::kNoData) {
    say(Tr("No office matched the selection."));
  } else {
    say(Fill(Tr("{1} offices written to {2}."), {written, o.out}));
  }
  return status;
}

int RunCrawl(const CliOptions& o) {
  Environment env;
  if (!ResolveOrigins(o, env) || !ResolveCaFile(o, env))
    return kExitNoInput;
  if (!HasOrigin(o.site, env))
    return kExitNoOrigin;
  if (!ResolveDatabase(o, env))
    return kExitNoInput;
  std::unique_ptr<AreaDb> db;
  try {
    db = std::make_unique<AreaDb>(env.dbPath);
  } catch (const std::exception& e) {
    Error(AreaDbFailureText(e, env.dbPath));
    return kExitNoInput;
  }
  JobInputs inputs;
  try {
    if (!BuildSelection(o, *db, inputs.selection))
      return kExitUsage;
  } catch (const std::exception& e) {
    Error(AreaDbFailureText(e, env.dbPath));
    return kExitNoInput;
  }
  // Nothing is touched when the file holds an unfinished job the flags do not decide about.
  const std::string refusal = UnfinishedJobRefusal(o.out, inputs.selection, o.resume, o.restart);
  if (!refusal.empty()) {
    Error(refusal);
    return kExitUsage;
  }
  PrivateTempDir tmp;
  if (tmp.path().empty()) {
    Error(Tr("cannot create a temporary folder"));
    return kExitOutput;
  }
  inputs.outputFile = o.out;
  inputs.pageFile = tmp.path() + "/tmp.dat";
  inputs.site1Origin = env.site1Origin;
  inputs.site2Origin = env.site2Origin;
  inputs.caFile = env.caFile;
  inputs.pace = o.pace;
  inputs.resume = o.resume;
  inputs.allPages = o.allPages;
  const std::shared_ptr<CrawlJob> job = NewCrawlJob(std::move(inputs));

  // What earlier jobs found in each city makes the time left right from the start; a memory
  // that cannot be read or written only leaves the estimate without it.
  CityCountMemory counts(CityCountMemory::PathBeside(env.paths.settingsFile));
  CliJobHost host(*db, stderr, IsTerminal(stderr), o.verbosity, &counts);
  auto worker = std::make_shared<CrawlDriver>(job, host);
  InstallStopHandlers(&job->stopRequested);
  worker->Execute();
  ReleaseStopFlag();
  if (PrepareSettingsFolder(env.paths))
    counts.Save();
  return ReportJobEnd(o, env, *job);
}

int RunRebuild(const CliOptions& o) {
  Environment env;
  if (!ResolveOrigins(o, env) || !ResolveCaFile(o, env))
    return kExitNoInput;
  if (!HasOrigin(o.site, env))
    return kExitNoOrigin;
  if (!ResolveDatabase(o, env))
    return kExitNoInput;
  // SIGINT and SIGTERM stop the run; the table is then left as it was.
  StopFlag stop;
  InstallStopHandlers(&stop);
  const int status = RunRebuildCities(o.site, env.dbPath, env.site1Origin, env.site2Origin,
                                      env.caFile, o.pace, stop);
  ReleaseStopFlag();
  return status;
}

// list-prefectures and list-cities, on the area database of --db or of the layout.
int RunList(const CliOptions& o) {
  Environment env;
  if (!ResolveDatabase(o, env))
    return kExitNoInput;
  if (o.command == Command::kListPrefectures)
    return RunListPrefectures(env.dbPath, stdout);
  int prefecture = o.prefecture;
  if (!o.prefectureName.empty()) {
    try {
      AreaDb db(env.dbPath);
      prefecture = ResolvePrefecture(o.prefectureName, Utf8Names(db.SelectAreaNames()), db);
    } catch (const std::exception& e) {
      Error(AreaDbFailureText(e, env.dbPath));
      return kExitNoInput;
    }
    if (prefecture == 0)
      return kExitUsage;
  }
  return RunListCities(env.dbPath, prefecture, o.site, stdout);
}

// compare, with the areas of the layout's area database.
int RunCompare(const CliOptions& o) {
  Environment env;
  if (!ResolveDatabase(o, env))
    return kExitNoInput;
  return RunCompareCommand(o.in, o.newer, o.out, env.dbPath, stdout, stderr);
}

// Stores the origins and the CA file given, then prints the files in use, both origins and the
// CA file.
int RunConfig(const CliOptions& o) {
  const RuntimePaths paths = CurrentRuntimePaths();
  const std::string& ini = paths.settingsFile;
  if (o.site1Origin || o.site2Origin || o.caFile) {
    if (!PrepareSettingsFolder(paths)) {
      Error(Fill(Tr("cannot create the folder of {1}"), {ini}));
      return kExitNoInput;
    }
    const std::pair<const std::optional<std::string>*, SettingKey> stores[] = {
        {&o.site1Origin, kSite1OriginSetting},
        {&o.site2Origin, kSite2OriginSetting},
        {&o.caFile, kCaFileSetting}};
    for (const auto& [origin, key] : stores) {
      if (*origin && !WriteSetting(ini, key, **origin)) {
        Error(Fill(Tr("cannot write {1}"), {ini}));
        return kExitNoInput;
      }
    }
  }
  PrintText(stdout, "%s\n", Fill(Tr("settings file: {1}"), {ini}).c_str());
  PrintText(stdout, "%s\n", Fill(Tr("area database: {1}"), {paths.areaDb}).c_str());
  for (int site : {1, 2}) {
    const std::string origin = ReadSetting(ini, SiteOriginSetting(SiteOfFlag(site)));
    PrintText(stdout, "%s\n",
              Fill(Tr("site {1} ({2}) origin: {3}"),
                   {std::to_string(site), SiteName(site),
                    origin.empty() ? std::string(Tr("(not set)")) : origin})
                  .c_str());
  }
  const std::string caFile = ReadSetting(ini, kCaFileSetting);
  PrintText(
      stdout, "%s\n",
      Fill(Tr("CA file: {1}"), {caFile.empty() ? std::string(Tr("(not set)")) : caFile}).c_str());
  return kExitDone;
}

}  // namespace
}  // namespace mv::cli

int main(int argc, char** argv) {
  using namespace mv::cli;
  PrepareTerminal();
  StartTranslation();
  const std::vector<std::string> args = CommandLineArgs(argc, argv);
  std::string error;
  const auto options = ParseCliOptions(args, error);
  if (!options) {
    PrintText(stderr, "miravel-cli: %s\n%s\n", error.c_str(), Tr("Try 'miravel-cli --help'."));
    return kExitUsage;
  }
  switch (options->command) {
    case Command::kHelp:
      WriteText(stdout, UsageText());
      return kExitDone;
    case Command::kVersion:
      WriteText(stdout, VersionText());
      return kExitDone;
    case Command::kConfig:
      return RunConfig(*options);
    case Command::kCrawl:
      return RunCrawl(*options);
    case Command::kRebuildCities:
      return RunRebuild(*options);
    case Command::kConvert:
      return RunConvertCommand(options->in, options->out, stderr);
    case Command::kCompare:
      return RunCompare(*options);
    case Command::kListPrefectures:
    case Command::kListCities:
      return RunList(*options);
  }
  return kExitUsage;
}
