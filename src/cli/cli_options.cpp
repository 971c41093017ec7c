#include "cli/cli_options.h"

#include <cerrno>
#include <cstdlib>

#include "common/comma_list.h"
#include "common/site_origin.h"

namespace mv::cli {

namespace {

constexpr double kMaxPace = 1000;

bool ParsePrefectureNumber(const std::string& s, int& out) {
  if (s.empty() || s.size() > 2)
    return false;
  for (char c : s) {
    if (c < '0' || c > '9')
      return false;
  }
  out = std::atoi(s.c_str());
  return out >= 1 && out <= 47;
}

}  // namespace

const char* UsageText() {
  return "Usage:\n"
         "  miravel-cli crawl --site 1|2 --out FILE\n"
         "                    ( --prefectures all|N[,N...]  |  --prefecture N --cities "
         "NAME[,NAME...] )\n"
         "                    [--resume] [--site1-origin URL] [--site2-origin URL] [--db "
         "FILE]\n"
         "                    [--pace FACTOR]\n"
         "  miravel-cli rebuild-cities --site 1|2 [--site1-origin URL] [--site2-origin URL] [--db "
         "FILE]\n"
         "  miravel-cli --help\n"
         "\n"
         "crawl collects the offices of the selected areas from site 1 (Miravel) or site 2 "
         "(Tesska)\n"
         "into a Shift-JIS CSV file, as the window does.\n"
         "  --prefectures all|N,...  all-prefecture mode: every city of the given prefectures "
         "(1-47)\n"
         "  --prefecture N --cities  one-prefecture mode: the named cities (UTF-8) of prefecture "
         "N\n"
         "  --siteN-origin URL       the site's origin (scheme://host[:port]); default: db/mv.ini "
         "[Sites]\n"
         "  --db FILE                the area database; default: db/mv_data.db beside the program\n"
         "  --pace FACTOR            multiplies every pause between pages, 0 to 1000 (default 1; "
         "0 = no pauses)\n"
         "  --resume                 go on with FILE's unfinished job of the same selection "
         "(none:\n"
         "                           a new job; another selection: exit 64, nothing touched)\n"
         "\n"
         "rebuild-cities refills the site's city table of the area database from the site\n"
         "(site 1: T02_City, the table every job reads; site 2: T03_City).\n"
         "\n"
         "Exit status: 0 done with at least one office; 1 done, no office found; 2 interrupted;\n"
         "3 output file cannot be created or written; 9 site unreachable; 64 wrong usage;\n"
         "66 area database or settings unusable; 70 unexpected error.\n";
}

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  CliOptions o;
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  std::size_t i = 0;
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    o.command = Command::kHelp;
    return o;
  }
  if (args[0] == "crawl") {
    o.command = Command::kCrawl;
  } else if (args[0] == "rebuild-cities") {
    o.command = Command::kRebuildCities;
  } else {
    error = "unknown command '" + args[0] + "'";
    return std::nullopt;
  }
  ++i;
  bool havePrefectures = false, havePrefecture = false, haveCities = false, havePace = false;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.command = Command::kHelp;
      return o;
    }
    if (a == "--resume") {
      o.resume = true;
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (a.rfind("--", 0) == 0) {
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inlineValue = true;
      }
    } else {
      error = "unexpected argument '" + a + "'";
      return std::nullopt;
    }
    static const char* const kKnown[] = {"--site",         "--out",    "--prefectures",
                                         "--prefecture",   "--cities", "--site1-origin",
                                         "--site2-origin", "--db",     "--pace"};
    bool known = false;
    for (const char* k : kKnown)
      known = known || name == k;
    if (!known) {
      error = "unknown option '" + name + "'";
      return std::nullopt;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    if (name == "--site") {
      if (value != "1" && value != "2") {
        error = "--site must be 1 or 2";
        return std::nullopt;
      }
      o.site = value[0] - '0';
    } else if (name == "--out") {
      if (value.empty()) {
        error = "--out needs a file name";
        return std::nullopt;
      }
      o.out = value;
    } else if (name == "--prefectures") {
      havePrefectures = true;
      o.prefectures.clear();
      if (value == "all") {
        o.allPrefectures = true;
      } else {
        for (const std::string& p : SplitCommaList(value)) {
          int n = 0;
          if (!ParsePrefectureNumber(p, n)) {
            error = "--prefectures takes 'all' or numbers from 1 to 47, not '" + p + "'";
            return std::nullopt;
          }
          o.prefectures.push_back(n);
        }
      }
    } else if (name == "--prefecture") {
      havePrefecture = true;
      if (!ParsePrefectureNumber(value, o.prefecture)) {
        error = "--prefecture takes a number from 1 to 47, not '" + value + "'";
        return std::nullopt;
      }
    } else if (name == "--cities") {
      haveCities = true;
      o.cities = SplitCommaList(value);
      for (const std::string& c : o.cities) {
        if (c.empty()) {
          error = "--cities has an empty name";
          return std::nullopt;
        }
      }
    } else if (name == "--site1-origin" || name == "--site2-origin") {
      if (value.empty() || !IsValidOrigin(value)) {
        error = name + " must be http(s)://host[:port], not '" + value + "'";
        return std::nullopt;
      }
      (name == "--site1-origin" ? o.site1Origin : o.site2Origin) = NormalizeOrigin(value);
    } else if (name == "--db") {
      o.db = value;
    } else if (name == "--pace") {
      havePace = true;
      char* end = nullptr;
      errno = 0;
      o.pace = std::strtod(value.c_str(), &end);
      // Bounded so that every pause it scales stays a sensible length of time.
      if (value.empty() || *end != '\0' || errno != 0 || !(o.pace >= 0 && o.pace <= kMaxPace)) {
        error = "--pace takes a number from 0 to 1000, not '" + value + "'";
        return std::nullopt;
      }
    }
  }
  if (o.site == 0) {
    error = "--site 1|2 is required";
    return std::nullopt;
  }
  if (o.command == Command::kRebuildCities) {
    if (!o.out.empty() || havePrefectures || havePrefecture || haveCities || havePace || o.resume) {
      error = "rebuild-cities takes only --site, --site1-origin, --site2-origin and --db";
      return std::nullopt;
    }
    return o;
  }
  if (o.out.empty()) {
    error = "--out FILE is required";
    return std::nullopt;
  }
  if (havePrefectures == (havePrefecture || haveCities)) {
    error = "give either --prefectures, or --prefecture with --cities";
    return std::nullopt;
  }
  if (havePrefecture != haveCities) {
    error = "--prefecture and --cities go together";
    return std::nullopt;
  }
  o.allPrefectureMode = havePrefectures;
  return o;
}

}  // namespace mv::cli
