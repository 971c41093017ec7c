// miravel-cli: the window's jobs and maintenance commands, headless.
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "areadb/area_db.h"
#include "cli/cli_job_host.h"
#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/exit_codes.h"
#include "cli/job_report.h"
#include "cli/list_command.h"
#include "cli/rebuild_command.h"
#include "cli/stop_signals.h"
#include "cli/terminal.h"
#include "cli/text_output.h"
#include "crawl/crawl_job.h"
#include "crawl/job_resume.h"
#include "crawl/my_thread.h"
#include "net/site_origin.h"
#include "platform/private_temp_dir.h"
#include "settings/ini_file.h"
#include "settings/path_environment.h"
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
};

const char* SiteName(int site) {
  return site == 1 ? "Miravel" : "Tesska";
}

// Resolves the origins (flags first, then the settings file's [Sites]). A stored origin that is
// not one is an unusable setting.
bool ResolveOrigins(const CliOptions& o, Environment& env) {
  const std::string& ini = env.paths.settingsFile;
  env.site1Origin = o.site1Origin ? *o.site1Origin : ReadIniString(ini, "Sites", "Site1Origin");
  env.site2Origin = o.site2Origin ? *o.site2Origin : ReadIniString(ini, "Sites", "Site2Origin");
  for (std::string* origin : {&env.site1Origin, &env.site2Origin}) {
    if (!IsValidOrigin(*origin)) {
      Error("the origin '" + *origin + "' in " + ini +
            " must be http(s)://host[:port]: " + OriginProblemText(CheckOrigin(*origin)));
      return false;
    }
    *origin = NormalizeOrigin(*origin);
  }
  return true;
}

// A site without an origin is a missing setting: the command ends before anything is requested.
bool HasOrigin(int site, const Environment& env) {
  if (!(site == 1 ? env.site1Origin : env.site2Origin).empty())
    return true;
  Error("site " + std::to_string(site) + " (" + SiteName(site) + ") has no origin: give --site" +
        std::to_string(site) + "-origin URL, or store one with 'miravel-cli config --site" +
        std::to_string(site) + "-origin URL' (Site" + std::to_string(site) +
        "Origin in [Sites] of " + env.paths.settingsFile + ")");
  return false;
}

// The area database: --db, or the layout's (copied into place on first use when installed).
bool ResolveDatabase(const CliOptions& o, Environment& env) {
  if (!o.db.empty()) {
    env.dbPath = o.db;
    if (!PageFileExists(env.dbPath)) {
      Error("area database not found: " + env.dbPath);
      return false;
    }
    return true;
  }
  env.dbPath = env.paths.areaDb;
  std::string error;
  if (!PrepareAreaDb(env.paths, error)) {
    Error(error);
    return false;
  }
  return true;
}

// Fills the job's selection as the window's controls would stand for these options.
bool BuildSelection(const CliOptions& o, AreaDb& db, JobSelection& sel) {
  const std::vector<SjisText> prefectures = db.SelectAreaNames();
  sel.rdSelCtgr1 = o.site == 1;
  sel.cmbAreaItems.assign(1, Sjis("（全都道府県）"));
  sel.cmbAreaItems.insert(sel.cmbAreaItems.end(), prefectures.begin(), prefectures.end());
  if (o.allPrefectureMode) {
    sel.cmbAreaIndex = 0;
    sel.clstAreaItems = prefectures;
    sel.clstAreaChecked.assign(prefectures.size(), o.allPrefectures);
    for (int n : o.prefectures) {
      if (static_cast<std::size_t>(n) > prefectures.size()) {
        Error("prefecture " + std::to_string(n) + " is not in the area database");
        return false;
      }
      sel.clstAreaChecked[static_cast<std::size_t>(n - 1)] = true;
    }
    return true;
  }
  sel.cmbAreaIndex = o.prefecture;
  sel.clstAreaItems = db.SelectCityNames(o.prefecture);
  sel.clstAreaChecked.assign(sel.clstAreaItems.size(), false);
  for (const std::string& name : o.cities) {
    const SjisText wanted = Utf8ToSjis(name);
    bool found = false;
    for (std::size_t i = 0; i < sel.clstAreaItems.size() && !found; ++i) {
      if (!wanted.empty() && sel.clstAreaItems[i] == wanted) {
        sel.clstAreaChecked[i] = true;
        found = true;
      }
    }
    if (!found) {
      Error("prefecture " + std::to_string(o.prefecture) + " has no city named '" + name + "'");
      return false;
    }
  }
  return true;
}

// Where a resumed job went on, for the summary.
std::string ResumeSummary(const JobProgressRecord& from) {
  const std::string where = from.lastCity.empty()
                                ? std::string("最初の市区町村から")
                                : SjisToUtf8(from.lastCity) + " の次の市区町村から";
  return "前回中断した取得の続きから再開しました（" + where + "。それまでの" +
         std::to_string(from.offices) + "件を含みます）。";
}

int RunCrawl(const CliOptions& o) {
  Environment env;
  if (!ResolveOrigins(o, env))
    return kExitNoInput;
  if (!HasOrigin(o.site, env))
    return kExitNoOrigin;
  if (!ResolveDatabase(o, env))
    return kExitNoInput;
  std::unique_ptr<AreaDb> db;
  try {
    db = std::make_unique<AreaDb>(env.dbPath);
  } catch (const std::exception& e) {
    Error(e.what());
    return kExitNoInput;
  }
  auto job = std::make_shared<CrawlJob>();
  try {
    if (!BuildSelection(o, *db, job->selection))
      return kExitUsage;
  } catch (const std::exception& e) {
    Error(e.what());
    return kExitNoInput;
  }
  if (o.resume && FindUnfinishedJob(o.out, job->selection) == UnfinishedJob::kOtherSelection) {
    Error(o.out +
          " holds an unfinished job of another selection (site or areas): resume it with "
          "that selection, or start over without --resume");
    return kExitUsage;
  }
  PrivateTempDir tmp;
  if (tmp.path().empty()) {
    Error("cannot create a temporary folder");
    return kExitOutput;
  }
  job->FSaveFile = o.out;
  job->gTmpFile = tmp.path() + "/tmp.dat";
  job->site1Origin = env.site1Origin;
  job->site2Origin = env.site2Origin;
  job->pace = o.pace;
  job->resume = o.resume;
  job->allPages = o.allPages;

  CliJobHost host(*db, stderr, IsTerminal(stderr), o.verbosity);
  auto worker = std::make_shared<TMyThread>(job, host);
  InstallStopHandlers(&job->stopRequested);
  worker->Execute();
  ReleaseStopFlag();
  // -q keeps only what went wrong: the outcome is in the exit status.
  const bool quiet = o.verbosity == Verbosity::kQuiet;
  if (job->resumedFrom && !quiet)
    PrintText(stderr, "%s\n", ResumeSummary(*job->resumedFrom).c_str());
  if (!quiet && job->outputError.empty() && job->errorMessage.empty()) {
    for (const std::string& line : JobSummaryLines(*job))
      PrintText(stderr, "%s\n", line.c_str());
  }

  if (!job->outputError.empty()) {
    Error(job->outputError);
    return kExitOutput;
  }
  if (!job->errorMessage.empty()) {
    Error(job->errorMessage);
    return kExitSoftware;
  }
  if (StopRequested()) {
    if (!quiet) {
      PrintText(stderr, "中断しました。%d件を %s に書き出しました。\n", job->officesWritten,
                o.out.c_str());
    }
    return kExitInterrupted;
  }
  if (job->FGetStatus == kGetStatusUnreachable) {
    const std::string cause = LastFailureCause(*job);
    const std::string because = cause.empty() ? std::string() : "（" + cause + "）";
    PrintText(stderr, "サイトへのアクセスができませんでした。%s\n", because.c_str());
    if (job->officesWritten > 0) {
      PrintText(stderr, "%d件を %s に書き出しました（途中まで）。\n", job->officesWritten,
                o.out.c_str());
    }
    PrintText(stderr, "しばらく時間を置いてから再度実行してください。\n");
    return kExitUnreachable;
  }
  if (job->pagesFailed > 0) {
    if (!quiet) {
      PrintText(stderr, "%d件を %s に書き出しました。取得できなかったページ：%d件\n",
                job->officesWritten, o.out.c_str(), job->pagesFailed);
    }
    return kExitIncomplete;
  }
  if (job->FGetStatus == kGetStatusNone) {
    if (!quiet)
      PrintText(stderr, "条件に該当するデータは見つかりませんでした。\n");
    return kExitNoData;
  }
  if (!quiet)
    PrintText(stderr, "%d件を %s に書き出しました。\n", job->officesWritten, o.out.c_str());
  return kExitDone;
}

int RunRebuild(const CliOptions& o) {
  Environment env;
  if (!ResolveOrigins(o, env))
    return kExitNoInput;
  if (!HasOrigin(o.site, env))
    return kExitNoOrigin;
  if (!ResolveDatabase(o, env))
    return kExitNoInput;
  // SIGINT and SIGTERM stop the run; the table is then left as it was.
  StopFlag stop;
  InstallStopHandlers(&stop);
  const int status =
      RunRebuildCities(o.site, env.dbPath, env.site1Origin, env.site2Origin, o.pace, stop);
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
  return RunListCities(env.dbPath, o.prefecture, o.site, stdout);
}

// Stores the origins given, then prints the files in use and both origins.
int RunConfig(const CliOptions& o) {
  const RuntimePaths paths = CurrentRuntimePaths();
  const std::string& ini = paths.settingsFile;
  if (o.site1Origin || o.site2Origin) {
    if (!PrepareSettingsFolder(paths)) {
      Error("cannot create the folder of " + ini);
      return kExitNoInput;
    }
    const std::pair<const std::optional<std::string>*, const char*> stores[] = {
        {&o.site1Origin, "Site1Origin"}, {&o.site2Origin, "Site2Origin"}};
    for (const auto& [origin, key] : stores) {
      if (*origin && !WriteIniString(ini, "Sites", key, **origin)) {
        Error("cannot write " + ini);
        return kExitNoInput;
      }
    }
  }
  PrintText(stdout, "settings file: %s\n", ini.c_str());
  PrintText(stdout, "area database: %s\n", paths.areaDb.c_str());
  for (int site : {1, 2}) {
    const std::string key = "Site" + std::to_string(site) + "Origin";
    const std::string origin = ReadIniString(ini, "Sites", key);
    PrintText(stdout, "site %d (%s) origin: %s\n", site, SiteName(site),
              origin.empty() ? "(not set)" : origin.c_str());
  }
  return kExitDone;
}

}  // namespace
}  // namespace mv::cli

int main(int argc, char** argv) {
  using namespace mv::cli;
  PrepareTerminal();
  const std::vector<std::string> args = CommandLineArgs(argc, argv);
  std::string error;
  const auto options = ParseCliOptions(args, error);
  if (!options) {
    PrintText(stderr, "miravel-cli: %s\nTry 'miravel-cli --help'.\n", error.c_str());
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
    case Command::kListPrefectures:
    case Command::kListCities:
      return RunList(*options);
  }
  return kExitUsage;
}
