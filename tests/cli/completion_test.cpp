// Bash completion of miravel-cli: the script is sourced into bash and asked as bash would ask it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_process.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kCompletion = MV_COMPLETION_PATH;

// The completions of the last word of `words` (the program's path first), one per line.
std::string Complete(const std::vector<std::string>& words) {
  std::string script = "source '" + kCompletion + "'; COMP_WORDS=(";
  for (const std::string& w : words)
    script += " '" + w + "'";
  script += " ); COMP_CWORD=" + std::to_string(words.size() - 1) +
            "; _miravel_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
  const ProcessResult r = RunProcess("/bin/bash", {"--norc", "-c", script});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

TEST(CliCompletion, CompletesCommandsFlagsAndListedValues) {
  struct Case {
    std::vector<std::string> words;
    std::string completions;
  };
  const Case cases[] = {
      {{kCli, "li"}, "list-prefectures\nlist-cities\n"},
      {{kCli, "com"}, "compare\n"},
      {{kCli, "compare", "old.csv", "new.csv", "--"}, "--out\n--help\n"},
      {{kCli, "--v"}, "--version\n"},
      {{kCli, "config", "--"}, "--site1-origin\n--site2-origin\n--ca-file\n--help\n"},
      {{kCli, "crawl", "--p"}, "--prefectures\n--prefecture\n--pace\n"},
      {{kCli, "crawl", "-"}, ""},  // checked below: every crawl flag
      {{kCli, "list-cities", "--"}, "--prefecture\n--site\n--db\n--help\n"},
      {{kCli, "crawl", "--site", ""}, "1\n2\n"},
      {{kCli, "crawl", "--db", kDb, "--prefectures", "4"}, "4\n40\n41\n42\n43\n44\n45\n46\n47\n"},
      {{kCli, "crawl", "--db", kDb, "--prefecture", "14", "--cities", "横浜市保土"},
       "横浜市保土ケ谷区\n"},
      {{kCli, "crawl", "--prefecture", "14", "--db", kDb, "--cities", "横浜市西区,横浜市保"},
       "横浜市西区,横浜市保土ケ谷区\n"},
      {{kCli, "crawl", "--cities", "港"}, "\n"},  // no --prefecture yet: nothing to list
  };
  for (const Case& c : cases) {
    const std::string got = Complete(c.words);
    if (c.words.back() == "-") {
      for (const char* flag : {"--site\n", "--out\n", "--cities\n", "--resume\n", "-q\n", "-v\n"})
        EXPECT_NE(got.find(flag), std::string::npos) << flag;
    } else {
      EXPECT_EQ(got, c.completions) << c.words.back();
    }
  }
}

}  // namespace
}  // namespace mv::test
