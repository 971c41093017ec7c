/*
 * Builds the command-line parser with CLI11, one subcommand per command, and turns the parsed
 * values into a CliOptions. Before CLI11 sees anything, ParseCliOptions checks the first word
 * against the known commands. After parsing, it rejects leftover arguments and then finds the one
 * command that was parsed. The checks that involve several options run only at that stage: the
 * crawl selection, the output extension of convert and compare, and the prefecture of list-cities.
 * Origins and the CA file are copied only when given, so that unset ones stay nullopt and leave
 * the settings file in charge.
 */
#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/option_checks.h"
#include "cli/selection_flags.h"
#include "cli/translation.h"
#include "cli/usage_errors.h"
#include "net/site_origin.h"
#include "officefile/comparison_report.h"
#include "officefile/office_workbook.h"
#include "platform/file_path.h"
#include "settings/version.h"

namespace mv::cli {

namespace {

// The origin flags of the commands that reach a site.
void AddOriginOptions(CLI::App& command, std::string& site1, std::string& site2) {
  // The commands that reach a site share the same two strings, so the value comes from whichever
  // command was parsed.
  command.add_option("--site1-origin", site1)->check(kOrigin);
  command.add_option("--site2-origin", site2)->check(kOrigin);
}

// `into` stays nullopt when the flag is absent; when present it holds the normalised form, never
// the raw text.
void StoreOrigin(const CLI::App& command, const char* flag, const std::string& value,
                 std::optional<std::string>& into) {
  if (command.count(flag) > 0)
    into = NormalizeOrigin(value);
}

// --ca-file FILE, stored as an absolute path so that it means the same file from any folder.
void StoreCaFile(const CLI::App& command, const std::string& value,
                 std::optional<std::string>& into) {
  // Absence is told by the flag's count and not by an empty value, because config accepts "" to
  // remove the CA file.
  if (command.count("--ca-file") == 0)
    return;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(value), ec);
  // An empty value stays "" (meaning no CA file). A path that cannot be made absolute is kept as
  // typed instead of failing; otherwise, for example, "certs/../ca.pem" typed in a folder becomes
  // that folder's absolute "ca.pem".
  into = value.empty() || ec ? value : PathToUtf8(absolute.lexically_normal());
}

}  // namespace

// The text is passed whole through Tr, so the translated usage is returned when the locale has
// one.
const char* UsageText() {
  // One message, so that a translation may order and word it as its language needs.
  return Tr(
      "Usage:\n"
      "  miravel-cli crawl --site 1|2 --out FILE\n"
      "                    ( --prefectures all|P[,P...]  |  --prefecture P --cities "
      "NAME[,NAME...] )\n"
      "                    [--resume | --restart] [--all-pages] [--site1-origin URL]\n"
      "                    [--site2-origin URL] [--ca-file FILE] [--db FILE] [--pace FACTOR]\n"
      "                    [-q | -v]\n"
      "  miravel-cli rebuild-cities --site 1|2 [--site1-origin URL] [--site2-origin URL]\n"
      "                    [--ca-file FILE] [--db FILE] [--pace FACTOR]\n"
      "  miravel-cli config [--site1-origin URL] [--site2-origin URL] [--ca-file FILE]\n"
      "  miravel-cli convert IN.csv OUT.xlsx\n"
      "  miravel-cli compare OLD NEW --out REPORT.xlsx|REPORT.csv\n"
      "  miravel-cli list-prefectures [--db FILE]\n"
      "  miravel-cli list-cities --prefecture P [--site 1|2] [--db FILE]\n"
      "  miravel-cli --help | --version\n"
      "\n"
      "crawl collects the offices of the selected areas from site 1 (Miravel) or site 2\n"
      "(Tesska) into a Shift-JIS CSV file, as the window does; a FILE ending in .xlsx is an\n"
      "Excel workbook instead (its lines go to FILE.miravel-journal while the job runs).\n"
      "  --prefectures all|P,...  all-prefecture mode: every city of the given prefectures\n"
      "  --prefecture P --cities  one-prefecture mode: the named cities (UTF-8) of prefecture "
      "P;\n"
      "                           a designated city's name (横浜市) selects all its wards\n"
      "                           P: a number from 1 to 47 or a name (東京都, 東京, tokyo);\n"
      "                           blanks around the items of a comma list are ignored\n"
      "  --siteN-origin URL       the site's origin (scheme://host[:port]); default: the "
      "settings\n"
      "                           file's [Sites] (see config)\n"
      "  --ca-file FILE           a CA certificate file (PEM) trusted beside the system's, for a\n"
      "                           proxy that re-signs TLS; default: the settings file's\n"
      "                           [Sites] CaFile\n"
      "  --db FILE                the area database; default: the one config shows\n"
      "  --pace FACTOR            multiplies every pause between pages, 0 to 1000 (default 1; "
      "0 = no pauses)\n"
      "  --resume                 go on with FILE's unfinished job of the same selection "
      "(none:\n"
      "                           a new job; another selection: exit 64, nothing touched)\n"
      "  --restart                start over, writing FILE anew even when it holds an "
      "unfinished\n"
      "                           job (without --resume or --restart such a file is refused: "
      "exit 64)\n"
      "  --all-pages              also read each city's result pages after the first, up to "
      "the\n"
      "                           count the site reports (site 1: 100 offices a page; site 2: "
      "the\n"
      "                           page each page links as the next one)\n"
      "  -q                       print only failures, errors and offices left unread\n"
      "  -v                       also print one line per request: path, HTTP status, bytes, "
      "time\n"
      "On a terminal the job shows one progress line with the share done and the time left;\n"
      "otherwise it prints one line per finished city. Messages follow the locale's language\n"
      "(Japanese or English); the city lines are the window's text.\n"
      "\n"
      "rebuild-cities refills the site's city table of the area database from the site\n"
      "(site 1: T02_City, the table every job reads; site 2: T03_City).\n"
      "\n"
      "list-prefectures prints the number and name of every prefecture (the numbers of\n"
      "--prefectures and --prefecture); list-cities prints the name and code of every city of\n"
      "prefecture P in the city table of site 1 (the names --cities takes) or site 2.\n"
      "\n"
      "convert writes the workbook of a CSV file that crawl wrote; a file that is not such a\n"
      "CSV is refused with its line number.\n"
      "\n"
      "compare reads two files that crawl wrote (CSV or workbook, the same site; OLD the\n"
      "earlier run) and writes what changed: offices new, gone (掲載終了) and changed, with\n"
      "the changed columns, as a workbook (sheets 概要, 新規, 掲載終了, 変更) or a Shift-JIS\n"
      "CSV with a leading 区分 column; it prints one line per category. Offices are matched\n"
      "by their detail page's path (name and address for a list entry without one); cities\n"
      "only one file holds are named and not compared.\n"
      "\n"
      "config prints the settings file and the area database in use, both origins and the CA\n"
      "file; with --siteN-origin or --ca-file it stores that value in the settings file's\n"
      "[Sites] first (--ca-file \"\" removes the CA file).\n"
      "Connections use the system's proxy settings (https_proxy, http_proxy and no_proxy on\n"
      "Linux; this machine's own addresses are always reached directly).\n"
      "\n"
      "Exit status:\n"
      "  0   done, every page fetched, at least one office written\n"
      "  1   done, every page fetched, no office found\n"
      "  2   interrupted (SIGINT or SIGTERM); the file keeps every line written so far, and\n"
      "      --resume goes on with the job\n"
      "  3   the output file (or compare's report) cannot be created or written\n"
      "  4   done, but some pages could not be fetched after all attempts (the file holds\n"
      "      incomplete records)\n"
      "  9   the site is unreachable (no page could be fetched, or it stopped answering)\n"
      "  64  wrong usage (also: FILE holds an unfinished job and neither --resume nor "
      "--restart\n"
      "      was given)\n"
      "  65  (convert, compare) an input is not a file of this program, is cut short, or\n"
      "      (compare) is unfinished or of the other site\n"
      "  66  the area database, the settings or an input file cannot be used\n"
      "  70  an unexpected error\n"
      "  78  the site's origin is not set (nothing requested)\n"
      "\n"
      "Files:\n"
      "  db/mv_data.db and db/mv.ini beside the program when db/mv_data.db is there;\n"
      "  otherwise $XDG_DATA_HOME/miravel/mv_data.db (copied from the installed one on first\n"
      "  use) and $XDG_CONFIG_HOME/miravel/mv.ini. A job keeps FILE.miravel-resume beside its\n"
      "  CSV until it finishes.\n"
      "\n"
      "Examples:\n"
      "  miravel-cli config --site1-origin https://site1.example\n"
      "  miravel-cli crawl --site 1 --prefecture 東京都 --cities 千代田区,港区 --out "
      "offices.csv\n"
      "  miravel-cli crawl --site 2 --prefectures 13,14 --out kanto.csv --resume\n"
      "  miravel-cli list-cities --prefecture 14\n"
      "  miravel-cli compare 2026-11.csv 2026-12.csv --out changes.xlsx\n");
}

// Ends in a line break, so the caller prints it as is.
std::string VersionText() {
  return std::string("miravel-cli ") + ProgramVersion() + "\n";
}

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  // Only these words may come first unless the first argument is an option. "help" is listed
  // because it is a subcommand below too.
  static const char* const kCommands[] = {
      "crawl",  "rebuild-cities", "list-prefectures", "list-cities",
      "config", "convert",        "compare",          "help"};
  if (args.empty()) {
    error = Tr("no command given");
    return std::nullopt;
  }
  // rfind with position 0 tests for a leading "-". Arguments such as --help or --version skip the
  // check and are left to CLI11. An unknown word like "crawll" gets its own message here instead
  // of a list of unexpected arguments.
  if (args[0].rfind("-", 0) != 0 &&
      std::find(std::begin(kCommands), std::end(kCommands), args[0]) == std::end(kCommands)) {
    error = Fill(Tr("unknown command '{1}'"), {args[0]});
    return std::nullopt;
  }

  CliOptions o;
  // These are shared by every command that declares them; only one command is ever parsed, so
  // their values cannot mix.
  std::string site1, site2, caFile;
  SelectionOptions selection;
  CLI::App app("", "miravel-cli");
  app.set_help_flag("-h,--help");  // inherited by every command
  // Zero commands are allowed so that a bare --version parses; a second command is a parse error.
  app.require_subcommand(0, 1);
  // Arguments no command takes are collected and reported below, in the order given.
  app.allow_extras();
  // An option given twice takes its last value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // --version is declared on the top level only, and it is read below only when no command was
  // parsed.
  CLI::Option* version = app.add_flag("--version");

  CLI::App* crawl = app.add_subcommand("crawl");
  // A failing check or a missing required option throws a ParseError, which is turned into the
  // usage message below.
  crawl->add_option("--site", o.site)->check(kSiteNumber)->required();
  crawl->add_option("--out", o.out)->check(kNotEmpty)->required();
  selection.AddTo(*crawl);
  AddOriginOptions(*crawl, site1, site2);
  // crawl and rebuild-cities refuse an empty --ca-file, while config accepts "" as the way to
  // remove the stored file.
  crawl->add_option("--ca-file", caFile)->check(kCaFile)->check(kNotEmpty);
  crawl->add_option("--db", o.db);
  crawl->add_option("--pace", o.pace)->check(kPaceFactor);
  CLI::Option* resume = crawl->add_flag("--resume", o.resume);
  // --resume and --restart cannot be combined; giving both is a parse error.
  crawl->add_flag("--restart", o.restart)->excludes(resume);
  crawl->add_flag("--all-pages", o.allPages);
  CLI::Option* quiet = crawl->add_flag("-q");
  CLI::Option* verbose = crawl->add_flag("-v");
  // The quiet and verbose flags exclude each other, so at most one of them counts when the
  // verbosity is set below.
  quiet->excludes(verbose);

  CLI::App* rebuild = app.add_subcommand("rebuild-cities");
  rebuild->add_option("--site", o.site)->check(kSiteNumber)->required();
  AddOriginOptions(*rebuild, site1, site2);
  rebuild->add_option("--ca-file", caFile)->check(kCaFile)->check(kNotEmpty);
  rebuild->add_option("--db", o.db);
  rebuild->add_option("--pace", o.pace)->check(kPaceFactor);

  CLI::App* listPrefectures = app.add_subcommand("list-prefectures");
  listPrefectures->add_option("--db", o.db);

  CLI::App* listCities = app.add_subcommand("list-cities");
  // Kept as text here and resolved by ReadPrefectureValue after parsing, since it may be a number
  // or a name.
  std::string listPrefecture;
  listCities->add_option("--prefecture", listPrefecture)->required();
  // Optional for list-cities; a site of 0 is replaced by 1 once the command is known.
  listCities->add_option("--site", o.site)->check(kSiteNumber);
  listCities->add_option("--db", o.db);

  CLI::App* config = app.add_subcommand("config");
  AddOriginOptions(*config, site1, site2);
  config->add_option("--ca-file", caFile)->check(kCaFile);

  CLI::App* convert = app.add_subcommand("convert");
  convert->add_option("IN", o.in)->check(kNotEmpty)->required();
  convert->add_option("OUT", o.out)->check(kNotEmpty)->required();

  CLI::App* compare = app.add_subcommand("compare");
  compare->add_option("OLD", o.in)->check(kNotEmpty)->required();
  compare->add_option("NEW", o.newer)->check(kNotEmpty)->required();
  compare->add_option("--out", o.out)->check(kNotEmpty)->required();

  CLI::App* help = app.add_subcommand("help");

  // The copy is parsed, so `args` is left untouched for the caller.
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them reversed
  try {
    app.parse(reversed);
  } catch (const CLI::Success&) {  // --help anywhere
    o.command = Command::kHelp;
    return o;
  } catch (const CLI::ParseError& e) {
    error = UsageMessage(e);
    return std::nullopt;
  }
  // Passing true also collects the leftovers of the subcommands. For example, "convert a.csv
  // b.xlsx c" leaves "c", and the parse is refused.
  const std::vector<std::string> extras = app.remaining(true);
  if (!extras.empty()) {
    error = UnexpectedMessage(extras);
    return std::nullopt;
  }

  // The order matters: the help command comes first, and --version counts only when no command was
  // parsed.
  if (help->parsed()) {
    o.command = Command::kHelp;
  } else if (version->count() > 0 && !app.get_subcommands().size()) {
    o.command = Command::kVersion;
  } else if (crawl->parsed()) {
    o.command = Command::kCrawl;
    SelectionFlags flags;
    // Read checks how the selection flags combine. On failure it has already set `error`, and
    // nothing past this point is filled.
    if (!selection.Read(*crawl, flags, error))
      return std::nullopt;
    o.allPrefectureMode = flags.allPrefectureMode;
    o.allPrefectures = flags.allPrefectures;
    o.prefectures = flags.prefectures;
    o.prefecture = flags.prefecture;
    o.prefectureNames = flags.prefectureNames;
    o.prefectureName = flags.prefectureName;
    o.cities = flags.cities;
    // -q takes precedence only in form, since the exclusion above keeps both flags from being
    // counted at once.
    o.verbosity = quiet->count() > 0     ? Verbosity::kQuiet
                  : verbose->count() > 0 ? Verbosity::kVerbose
                                         : Verbosity::kNormal;
    // Each origin is normalised only when its own flag appeared on this command.
    StoreOrigin(*crawl, "--site1-origin", site1, o.site1Origin);
    StoreOrigin(*crawl, "--site2-origin", site2, o.site2Origin);
    StoreCaFile(*crawl, caFile, o.caFile);
  } else if (rebuild->parsed()) {
    o.command = Command::kRebuildCities;
    StoreOrigin(*rebuild, "--site1-origin", site1, o.site1Origin);
    StoreOrigin(*rebuild, "--site2-origin", site2, o.site2Origin);
    StoreCaFile(*rebuild, caFile, o.caFile);
  } else if (config->parsed()) {
    o.command = Command::kConfig;
    StoreOrigin(*config, "--site1-origin", site1, o.site1Origin);
    StoreOrigin(*config, "--site2-origin", site2, o.site2Origin);
    StoreCaFile(*config, caFile, o.caFile);
  } else if (convert->parsed()) {
    o.command = Command::kConvert;
    // Convert writes only workbooks, so a CSV output name is refused before any file is read.
    if (!IsWorkbookPath(o.out)) {
      error = Fill(Tr("convert writes a workbook: OUT must end in .xlsx, not '{1}'"), {o.out});
      return std::nullopt;
    }
  } else if (compare->parsed()) {
    o.command = Command::kCompare;
    // The extension of --out picks the kind of report; any other extension is refused here, before
    // the inputs are read.
    if (!IsWorkbookPath(o.out) && !IsReportCsvPath(o.out)) {
      error = Fill(Tr("compare writes a workbook or a CSV: --out must end in .xlsx or .csv, "
                      "not '{1}'"),
                   {o.out});
      return std::nullopt;
    }
    // Both inputs are tested, so the report can overwrite neither the older file nor the newer
    // one.
    for (const std::string* input : {&o.in, &o.newer}) {
      if (IsSameFile(*input, o.out)) {
        error = Fill(Tr("--out '{1}' names an input file; the inputs are never written"), {o.out});
        return std::nullopt;
      }
    }
  } else if (listPrefectures->parsed()) {
    o.command = Command::kListPrefectures;
  } else if (listCities->parsed()) {
    o.command = Command::kListCities;
    // On success this sets either the number or the name, the other staying 0 or empty, just as
    // for crawl's --prefecture.
    if (!ReadPrefectureValue(listPrefecture, o.prefecture, o.prefectureName, error))
      return std::nullopt;
    // Without --site, list-cities reads site 1's city table.
    if (o.site == 0)
      o.site = 1;
  } else {
    // Reached when no command was parsed and no --version was counted.
    error = Tr("no command given");
    return std::nullopt;
  }
  return o;
}

}  // namespace mv::cli
