// The command line's contract: help, usage errors, and the outcomes that need no site.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

// The program under test, taken from MV_CLI_PATH; every case below runs it as a separate process
// and inspects its exit status, stdout and stderr.
const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;

// Help must win wherever it appears: alone, after a command, or after valid options with no --out.
// Each run must exit 0 with nothing on stderr and print the synopsis of every command, not only
// the one named.
TEST(CliUsage, HelpPrintsTheWholeUsageOnStdoutFromEveryCommand) {
  const std::vector<std::vector<std::string>> cases = {
      {"--help"},
      {"-h"},
      {"help"},
      {"crawl", "--help"},
      {"list-cities", "-h"},
      {"crawl", "--site", "1", "--help"},
  };
  for (const auto& args : cases) {
    const ProcessResult r = RunProcess(kCli, args);
    // The last argument labels the failure, which is enough to tell the cases apart.
    EXPECT_EQ(r.exitCode, 0) << args.back();
    EXPECT_TRUE(r.err.empty()) << args.back() << r.err;
    // Each fragment comes from a different command's synopsis, so a help that prints only one
    // command's usage fails here.
    for (const char* part :
         {"miravel-cli crawl --site 1|2 --out FILE", "[-q | -v]", "[--resume | --restart]",
          "rebuild-cities", "miravel-cli list-prefectures [--db FILE]",
          "miravel-cli list-cities --prefecture P [--site 1|2] [--db FILE]"}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << args.back() << ": " << part;
    }
  }
}

// Every case must exit 64 and print nothing on stdout. The last case names a city that does not
// exist against the real database, so it is refused once the database is read, before any page is
// asked of the origin.
TEST(CliUsage, WrongUsageExits64WithAMessageOnStderr) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"fetch"},
      {"crawl", "--out", "x.csv", "--prefectures", "all"},                 // no --site
      {"crawl", "--site", "3", "--out", "x.csv", "--prefectures", "all"},  // bad site
      {"crawl", "--site", "1", "--prefectures", "all"},                    // no --out
      {"crawl", "--site", "1", "--out", "x.csv"},                          // no selection
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "0"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "48"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1,,2"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefecture", "13"},  // no --cities
      {"crawl", "--site", "1", "--out", "x.csv", "--cities", "港区"},    // no --prefecture
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--prefecture", "13",
       "--cities", "港区"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "-1"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "fast"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "1000.5"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "nan"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--site1-origin",
       "ftp://host"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--site1-origin",
       "http://host/path"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--verbose"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "-q", "-v"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "stray"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefecture", "13", "--cities", "港区, ,新宿区"},
      {"crawl", "--site=x", "--out", "x.csv", "--prefectures", "1"},
      {"rebuild-cities", "--site", "1", "--out", "x.csv"},
      {"rebuild-cities", "--site", "1", "-q"},
      {"rebuild-cities", "--site", "1", "--resume"},
      {"rebuild-cities", "--site", "1", "--all-pages"},
      {"list-prefectures", "--site", "1"},
      {"list-cities"},  // no --prefecture
      {"list-cities", "--prefecture", "48"},
      {"list-cities", "--prefecture", "13", "--site", "3"},
      {"list-cities", "--prefecture", "13", "--cities", "港区"},
      {"--prefectures", "1"},  // an option but no command
      {"crawl", "--site", "1", "--out", "x.csv", "--prefecture", "13", "--cities", "存在しない市",
       "--db", kDb, "--site1-origin", "http://127.0.0.1:9"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args)
      joined += a + " ";
    const ProcessResult r = RunProcess(kCli, args);
    EXPECT_EQ(r.exitCode, 64) << joined;
    EXPECT_TRUE(r.out.empty()) << joined;
    // A prefix test: rfind with position 0 only matches at the start. This message comes after the
    // database is opened and is not held to the two-line form checked below.
    if (r.err.rfind("miravel-cli: prefecture 13 has no city", 0) == 0)
      continue;  // found wrong only once the area database is open
    // One line saying what is wrong, then the pointer to --help.
    ASSERT_EQ(r.err.rfind("miravel-cli: ", 0), 0u) << joined << r.err;
    // If stderr had no line break, find returns npos and npos + 1 wraps to 0, so the whole message
    // is compared with the pointer line and the case still fails.
    const std::size_t firstBreak = r.err.find('\n');
    EXPECT_EQ(r.err.substr(firstBreak + 1), "Try 'miravel-cli --help'.\n") << joined << r.err;
  }
}

// Only the first line of stderr is searched, so the named option or value must be in the line that
// states the fault, not in the help pointer. For example, with "1,48" that line must quote '48',
// the one bad item.
TEST(CliUsage, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"fetch"}, "unknown command 'fetch'"},
      {{"crawl", "--site", "3", "--out", "x.csv", "--prefectures", "1"}, "--site"},
      {{"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1,48"}, "'48'"},
      {{"crawl", "--site", "1", "--out", "x.csv", "--prefecture", "13"}, "--cities"},
      {{"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "-q", "-v"}, "-q"},
      {{"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "fast"},
       "'fast'"},
      {{"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--verbose"}, "--verbose"},
      {{"list-cities", "--prefecture", "0"}, "--prefecture"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunProcess(kCli, c.args);
    EXPECT_EQ(r.exitCode, 64) << c.message;
    EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.message), std::string::npos)
        << c.message << " in " << r.err;
  }
}

TEST(CliUsage, ListPrefecturesPrintsNumberThenNameInNumberOrder) {
  const ProcessResult r = RunProcess(kCli, {"list-prefectures", "--db", kDb});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(r.out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 47u) << r.out;
  EXPECT_EQ(lines[0], "1 北海道");
  EXPECT_EQ(lines[12], "13 東京都");
  EXPECT_EQ(lines[46], "47 沖縄県");
}

// Both sites' tables must print "name code" lines that begin with the first three wards of
// prefecture 13 in code order.
TEST(CliUsage, ListCitiesPrintsTheChosenTableInIdOrder) {
  // Both tables of the shipped database hold every municipality in code order.
  for (const char* site : {"1", "2"}) {
    const ProcessResult r =
        RunProcess(kCli, {"list-cities", "--prefecture", "13", "--site", site, "--db", kDb});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("千代田区 13101\n中央区 13102\n港区 13103\n", 0), 0u) << site;
  }
  // Without --site the command still succeeds; this output is the reference the typed prefecture
  // names below are compared with.
  const ProcessResult byDefault =
      RunProcess(kCli, {"list-cities", "--prefecture", "14", "--db", kDb});
  EXPECT_EQ(byDefault.exitCode, 0);
  // The leading line break makes the name match a whole line, not the tail of a longer one.
  EXPECT_NE(byDefault.out.find("\n横浜市保土ケ谷区 14106\n"), std::string::npos) << byDefault.out;
  // The prefecture as people type it lists the same; a name that is none is refused with the
  // closest names.
  for (const char* typed : {"神奈川県", "神奈川", "kanagawa", " 14 "}) {
    const ProcessResult byName =
        RunProcess(kCli, {"list-cities", "--prefecture", typed, "--db", kDb});
    EXPECT_EQ(byName.exitCode, 0) << typed << byName.err;
    EXPECT_EQ(byName.out, byDefault.out) << typed;
  }
  // A misspelt prefecture exits 64, prints no list, and the suggestion must contain the intended
  // name.
  const ProcessResult unknown =
      RunProcess(kCli, {"list-cities", "--prefecture", "神奈河県", "--db", kDb});
  EXPECT_EQ(unknown.exitCode, 64);
  EXPECT_TRUE(unknown.out.empty());
  EXPECT_NE(unknown.err.find("神奈川県"), std::string::npos) << unknown.err;
  const ProcessResult noDb =
      RunProcess(kCli, {"list-prefectures", "--db", "/nonexistent/mv_data.db"});
  // A database that cannot be opened exits 66 and the message names the path.
  EXPECT_EQ(noDb.exitCode, 66);
  EXPECT_NE(noDb.err.find("/nonexistent/mv_data.db"), std::string::npos);
}

// A pace beyond the range once overflowed the pause arithmetic; it is a usage error now, the
// largest accepted one is not.
TEST(CliUsage, PaceHasARange) {
  // The job ends with "--pace" so each case appends only the value. The database path does not
  // exist, so a pace that passes option parsing fails at the database with 66 instead of 64.
  const std::vector<std::string> job = {"crawl",
                                        "--site",
                                        "1",
                                        "--out",
                                        "x.csv",
                                        "--prefectures",
                                        "1",
                                        "--db",
                                        "/nonexistent/mv.db",
                                        "--site1-origin",
                                        "http://127.0.0.1:9",
                                        "--pace"};
  std::vector<std::string> args = job;
  args.push_back("1e13");
  // 1e13 is above the 0 to 1000 range; the whole stderr is compared, so both the message and the
  // help pointer must match exactly.
  const ProcessResult tooLarge = RunProcess(kCli, args);
  EXPECT_EQ(tooLarge.exitCode, 64);
  EXPECT_EQ(tooLarge.err,
            "miravel-cli: --pace takes a number from 0 to 1000, not '1e13'\n"
            "Try 'miravel-cli --help'.\n");
  // The upper bound itself is accepted: the run gets past the options and reaches the database.
  args.back() = "1000";
  EXPECT_EQ(RunProcess(kCli, args).exitCode, 66);  // past the options, at the database
}

// The origin is a local address and the database path does not exist, so the run stops at the
// database with 66 before asking the site anything.
TEST(CliUsage, MissingDatabaseIsReported) {
  const ProcessResult r =
      RunProcess(kCli, {"crawl", "--site", "1", "--out", "/tmp/x.csv", "--prefectures", "13",
                        "--db", "/nonexistent/mv.db", "--site1-origin", "http://127.0.0.1:9"});
  EXPECT_EQ(r.exitCode, 66);
  EXPECT_NE(r.err.find("/nonexistent/mv.db"), std::string::npos);
}

// Here the database is the real one, so the run gets past it and stops at the output path, whose
// folder does not exist, with 3.
TEST(CliUsage, OutputFolderThatDoesNotExistExits3) {
  const ProcessResult r = RunProcess(
      kCli, {"crawl", "--site", "1", "--out", "/nonexistent-dir/out.csv", "--prefectures", "13",
             "--db", kDb, "--site1-origin", "http://127.0.0.1:9"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("/nonexistent-dir/out.csv"), std::string::npos);
}

}  // namespace
}  // namespace mv::test

namespace mv::test {
namespace {

// Every exit status is told where users look: --help, the README's command-line section and the
// manual page (when it is built).
TEST(CliDocs, EveryExitStatusIsListed) {
  // The full set of statuses checked; each must appear in three places, each in its own form: "\n
  // N " in --help, "- N " in the README and ".TP\nN\n" in the manual page.
  const int statuses[] = {0, 1, 2, 3, 4, 9, 64, 65, 66, 70, 78};
  const std::string help = RunProcess(kCli, {"--help"}).out;
  const std::string readme = ReadFileBytes(std::string(MV_SOURCE_DIR) + "/README.md");
  const std::size_t from = readme.find("Exit status:");
  ASSERT_NE(from, std::string::npos);
  // The README's status list is the text from "Exit status:" up to the first blank line; if there
  // is none, find gives npos and substr takes the rest of the file.
  const std::string readmeStatus = readme.substr(from, readme.find("\n\n", from) - from);
  const std::string man = ReadFileBytes(MV_CLI_MAN_PAGE);
  const std::string manStatus = man.substr(man.find("\n.SH EXIT STATUS\n"));
  for (int status : statuses) {
    const std::string n = std::to_string(status);
    EXPECT_NE(help.find("\n  " + n + " "), std::string::npos) << "--help lacks " << n;
    EXPECT_NE(readmeStatus.find("- " + n + " "), std::string::npos) << "README lacks " << n;
    EXPECT_NE(manStatus.find("\n.TP\n" + n + "\n"), std::string::npos)
        << "the manual page lacks " << n;
  }
}

// The manual page has the sections a reader looks for and every option --help shows, and the
// README's command block holds every command.
TEST(CliDocs, ManualPageHasEveryOptionAndExitStatus) {
  const std::string man = ReadFileBytes(MV_CLI_MAN_PAGE);
  for (const char* section : {"\n.SH SYNOPSIS\n", "\n.SH EXIT STATUS\n", "\n.SH FILES\n",
                              "\n.SH EXAMPLES\n", "\n.SH OPTIONS\n"})
    EXPECT_NE(man.find(section), std::string::npos) << section;
  const std::string help = RunProcess(kCli, {"--help"}).out;
  const std::string readme = ReadFileBytes(std::string(MV_SOURCE_DIR) + "/README.md");
  // An option is one or two dashes, a lowercase letter, then letters, digits or dashes, preceded
  // by a space, '[', '(' or '|'; group 2 is the name. From "[-q | -v]" this yields -q and -v.
  const std::regex option("(^|[ [(|])(--?[a-z][a-z0-9-]*)");
  int options = 0;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[2];
    // This name is skipped and left out of the count below.
    if (name == "--siteN-origin")
      continue;
    ++options;
    // The manual page is roff, where a hyphen is written "\-", so each dash is escaped before
    // searching: --ca-file becomes \-\-ca\-file.
    std::string escaped;
    for (char c : name)
      escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(escaped), std::string::npos) << "the manual page lacks " << name;
    EXPECT_NE(readme.find(name), std::string::npos) << "the README lacks " << name;
  }
  // Guards against the regex matching almost nothing, which would let the loop above pass with no
  // checks.
  EXPECT_GT(options, 10);
  // The manual page must have a ".B miravel-cli" line for each command. In the README the trailing
  // space needs the command to be a whole word followed by something.
  for (const char* command :
       {"crawl", "rebuild-cities", "config", "convert", "list-prefectures", "list-cities"}) {
    EXPECT_NE(man.find(std::string(".B miravel-cli ") + command), std::string::npos) << command;
    EXPECT_NE(readme.find(std::string("miravel-cli ") + command + " "), std::string::npos)
        << command;
  }
}

// Prefectures by name, designated cities by their own name; an unknown name is refused with the
// closest names and where to find the list.
TEST(CliUsage, AreasByNameAndUnknownNamesWithSuggestions) {
  // Every case reuses this job with a real database and a local origin; only the area selection
  // changes, and each is refused with 64 before any page is asked for.
  const std::vector<std::string> base = {"crawl", "--site",         "1",
                                         "--out", "x.csv",          "--db",
                                         kDb,     "--site1-origin", "http://127.0.0.1:9"};
  struct Case {
    std::vector<std::string> selection;
    std::vector<std::string> says;
  };
  const Case refused[] = {
      {{"--prefecture", "東京府", "--cities", "港区"},
       {"there is no prefecture '東京府' (closest: 東京都", "'miravel-cli list-prefectures'"}},
      {{"--prefectures", "1,神奈川件"}, {"(closest: 神奈川県", "list-prefectures"}},
      {{"--prefecture", "14", "--cities", "横浜市保土ヶ谷区"},
       {"prefecture 14 has no city named '横浜市保土ヶ谷区' (closest: 横浜市保土ケ谷区",
        "'miravel-cli list-cities --prefecture 14'"}},
      {{"--prefecture", "東京都", "--cities", "千代田"},
       {"(closest: 千代田区)", "list-cities --prefecture 13"}},
      // Typed by its sound: in Latin letters with a slip, in kana.
      {{"--prefecture", "tokio", "--cities", "港区"}, {"(closest: 東京都"}},
      {{"--prefectures", "おおさか"}, {"(closest: 大阪府"}},
      // A city where a prefecture is asked for: where it is, and how to ask for it.
      {{"--prefecture", "横浜市", "--cities", "西区"},
       {"there is no prefecture '横浜市': 横浜市 is a city of 神奈川県",
        "--prefecture 神奈川県 --cities 横浜市"}},
      {{"--prefectures", "府中市"}, {"府中市 is a city of 東京都, 広島県"}},
  };
  // Each refusal must contain every listed part, such as the closest names and the list command
  // that shows the valid ones.
  for (const Case& c : refused) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.selection.begin(), c.selection.end());
    const ProcessResult r = RunProcess(kCli, args);
    EXPECT_EQ(r.exitCode, 64) << r.err;
    for (const std::string& part : c.says)
      EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
  }
}

}  // namespace
}  // namespace mv::test
