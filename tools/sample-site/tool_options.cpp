#include "sample-site/tool_options.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "common/comma_list.h"
#include "common/site_origin.h"

namespace mv::sample {

namespace {

bool ParseInt(const std::string& s, long low, long high, long& value) {
  if (s.empty())
    return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool ParsePositiveNumber(const std::string& s, double& value) {
  if (s.empty())
    return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(s.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(value) && value >= 0;
}

}  // namespace

bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = "'" + text + "' is not HOST:PORT";
    return false;
  }
  std::string host = text.substr(0, colon);
  long port = 0;
  if (!ParseInt(text.substr(colon + 1), 0, 65535, port)) {
    error = "'" + text + "' has no port from 0 to 65535";
    return false;
  }
  if (host == "localhost")
    host = "127.0.0.1";
  in_addr ip{};
  if (inet_pton(AF_INET, host.c_str(), &ip) != 1 || (ntohl(ip.s_addr) >> 24) != 127) {
    error = "'" + host +
            "' is not a loopback address (127.x.y.z); the sample site serves "
            "this machine only";
    return false;
  }
  address.host = host;
  address.port = static_cast<int>(port);
  return true;
}

std::optional<ToolOptions> ParseToolOptions(const std::vector<std::string>& args,
                                            std::string& error) {
  ToolOptions o;
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    return o;
  if (args[0] == "serve") {
    o.command = ToolCommand::kServe;
  } else if (args[0] == "expect") {
    o.command = ToolCommand::kExpect;
  } else if (args[0] == "cities") {
    o.command = ToolCommand::kCities;
  } else {
    error = "unknown command '" + args[0] + "'";
    return std::nullopt;
  }
  static const std::vector<std::string> kServeOptions = {"--site1",
                                                         "--site2",
                                                         "--db",
                                                         "--log",
                                                         "--fault-500",
                                                         "--fault-reset",
                                                         "--fault-cut",
                                                         "--fault-stall",
                                                         "--stall-seconds",
                                                         "--fault-garbage",
                                                         "--fault-big",
                                                         "--big-mb",
                                                         "--fault-redirect",
                                                         "--fault-redirect-loop"};
  static const std::vector<std::string> kExpectOptions = {
      "--site",        "--out",        "--db",     "--site1-origin", "--site2-origin",
      "--prefectures", "--prefecture", "--cities", "--pace",         "--cp932"};
  static const std::vector<std::string> kCitiesOptions = {"--site", "--db"};
  const std::vector<std::string>& known = o.command == ToolCommand::kServe    ? kServeOptions
                                          : o.command == ToolCommand::kExpect ? kExpectOptions
                                                                              : kCitiesOptions;
  bool haveSite1 = false, haveSite2 = false, haveSite = false;
  bool havePrefectures = false, havePrefecture = false, haveCities = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      o.command = ToolCommand::kHelp;
      return o;
    }
    bool isKnown = false;
    for (const std::string& k : known)
      isKnown = isKnown || k == name;
    if (!isKnown) {
      error = "unknown option '" + name + "' for " + args[0];
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = "option " + name + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    long number = 0;
    auto period = [&](int& field) {
      if (!ParseInt(value, 1, 1000000000, number)) {
        error = name + " takes a period of 1 or more, not '" + value + "'";
        return false;
      }
      field = static_cast<int>(number);
      return true;
    };
    FaultOptions& f = o.serve.faults;
    if (name == "--site1" || name == "--site2") {
      if (!ParseListenAddress(value, name == "--site1" ? o.serve.site1 : o.serve.site2, error))
        return std::nullopt;
      (name == "--site1" ? haveSite1 : haveSite2) = true;
    } else if (name == "--cp932") {
      if (value != "iconv" && value != "windows") {
        error = "--cp932 takes iconv or windows, not '" + value + "'";
        return std::nullopt;
      }
      o.table = value == "windows" ? Cp932Table::kWindows : Cp932Table::kIconv;
    } else if (name == "--db") {
      o.db = value;
    } else if (name == "--log") {
      o.serve.log = value;
    } else if (name == "--fault-500") {
      if (!period(f.error500))
        return std::nullopt;
    } else if (name == "--fault-reset") {
      if (!period(f.reset))
        return std::nullopt;
    } else if (name == "--fault-cut") {
      if (!period(f.cut))
        return std::nullopt;
    } else if (name == "--fault-stall") {
      if (!period(f.stall))
        return std::nullopt;
    } else if (name == "--stall-seconds") {
      if (!ParsePositiveNumber(value, f.stallSeconds)) {
        error = "--stall-seconds takes a number of 0 or more, not '" + value + "'";
        return std::nullopt;
      }
    } else if (name == "--fault-garbage") {
      if (!period(f.garbage))
        return std::nullopt;
    } else if (name == "--fault-big") {
      if (!period(f.big))
        return std::nullopt;
    } else if (name == "--big-mb") {
      if (!ParseInt(value, 1, 4096, number)) {
        error = "--big-mb takes a size from 1 to 4096, not '" + value + "'";
        return std::nullopt;
      }
      f.bigMb = static_cast<int>(number);
    } else if (name == "--fault-redirect") {
      if (!period(f.redirect))
        return std::nullopt;
    } else if (name == "--fault-redirect-loop") {
      if (!period(f.redirectLoop))
        return std::nullopt;
    } else if (name == "--site") {
      if (value != "1" && value != "2") {
        error = "--site must be 1 or 2";
        return std::nullopt;
      }
      o.selection.site = value == "1" ? Site::kSite1 : Site::kSite2;
      haveSite = true;
    } else if (name == "--out") {
      o.out = value;
    } else if (name == "--site1-origin" || name == "--site2-origin") {
      if (value.empty() || !IsValidOrigin(value)) {
        error = name + " must be http(s)://host[:port], not '" + value + "'";
        return std::nullopt;
      }
      (name == "--site1-origin" ? o.site1Origin : o.site2Origin) = NormalizeOrigin(value);
    } else if (name == "--prefectures") {
      havePrefectures = true;
      o.selection.prefectures.clear();
      o.selection.allPrefectures = value == "all";
      if (!o.selection.allPrefectures) {
        for (const std::string& p : SplitCommaList(value)) {
          if (!ParseInt(p, 1, 47, number) || p.size() > 2) {
            error = "--prefectures takes 'all' or numbers from 1 to 47, not '" + p + "'";
            return std::nullopt;
          }
          o.selection.prefectures.push_back(static_cast<int>(number));
        }
      }
    } else if (name == "--prefecture") {
      havePrefecture = true;
      if (!ParseInt(value, 1, 47, number) || value.size() > 2) {
        error = "--prefecture takes a number from 1 to 47, not '" + value + "'";
        return std::nullopt;
      }
      o.selection.prefecture = static_cast<int>(number);
    } else if (name == "--cities") {
      haveCities = true;
      o.selection.cities = SplitCommaList(value);
      for (const std::string& c : o.selection.cities) {
        if (c.empty()) {
          error = "--cities has an empty name";
          return std::nullopt;
        }
      }
    }
    // --pace is accepted for the crawl's argument list and has no effect on the prediction.
  }
  if (o.command == ToolCommand::kServe) {
    if (!haveSite1 || !haveSite2) {
      error = "serve needs --site1 HOST:PORT and --site2 HOST:PORT";
      return std::nullopt;
    }
    return o;
  }
  if (!haveSite) {
    error = "--site 1|2 is required";
    return std::nullopt;
  }
  if (o.command == ToolCommand::kCities)
    return o;
  if (o.out.empty()) {
    error = "--out FILE is required";
    return std::nullopt;
  }
  const std::string& origin = o.selection.site == Site::kSite1 ? o.site1Origin : o.site2Origin;
  if (origin.empty()) {
    error = std::string("--site") + (o.selection.site == Site::kSite1 ? "1" : "2") +
            "-origin URL is required";
    return std::nullopt;
  }
  if (havePrefectures == (havePrefecture || haveCities) || havePrefecture != haveCities) {
    error = "give either --prefectures, or --prefecture with --cities";
    return std::nullopt;
  }
  o.selection.allPrefectureMode = havePrefectures;
  return o;
}

const char* ToolUsage() {
  return "Usage:\n"
         "  sample-site serve --site1 127.0.0.1:PORT --site2 127.0.0.2:PORT [--db FILE] "
         "[--log FILE]\n"
         "                    [fault switches]\n"
         "  sample-site expect --site 1|2 --out FILE [--db FILE] --site1-origin URL "
         "--site2-origin URL\n"
         "                    ( --prefectures all|N[,N...] | --prefecture N --cities "
         "NAME[,NAME...] ) [--pace X]\n"
         "                    [--cp932 iconv|windows]\n"
         "  sample-site cities --site 1|2 [--db FILE]\n"
         "  sample-site --help\n"
         "\n"
         "serve: both sample directories, built from fictional offices generated for every city\n"
         "of the area database, each on its own loopback address (port 0 = a free port).\n"
         "Prints 'site1 http://HOST:PORT' and 'site2 http://HOST:PORT' once listening; ends on\n"
         "SIGTERM or SIGINT. --log FILE writes one line per request: site, method, path,\n"
         "status (and the fault, if any).\n"
         "\n"
         "Fault switches: each applies to the list and detail page requests whose number n,\n"
         "counted from 1 over all requests of that site, is a multiple of N. When several match,\n"
         "the first of this list wins.\n"
         "  --fault-redirect-loop N   302 to the same URL, for that URL from then on\n"
         "  --fault-reset N           close the connection without answering\n"
         "  --fault-cut N             declare the full Content-Length, send half, close\n"
         "  --fault-stall N           send the headers and a third of the body, wait, send the "
         "rest\n"
         "  --stall-seconds S         the wait of --fault-stall (default 5)\n"
         "  --fault-garbage N         200 with 4-12 KB of random bytes (NULs, invalid UTF-8)\n"
         "  --fault-500 N             500 with a small error page\n"
         "  --fault-big N             the normal page padded to M MB by a comment before "
         "</html>\n"
         "  --big-mb M                the size of --fault-big (default 8)\n"
         "  --fault-redirect N        302 to the same URL with r=1 added; a request with r=1\n"
         "                            is not redirected again\n"
         "\n"
         "expect: writes the CSV file that 'miravel-cli crawl' with the same arguments must write\n"
         "against an unfaulted server (computed from the generated data, not from the pages).\n"
         "--cp932 windows: the bytes the Windows build writes (its code page table differs from\n"
         "the Linux build's on a few characters, e.g. U+301C WAVE DASH becomes '?').\n"
         "\n"
         "cities: prints the city table a rebuild-cities run against the server must store:\n"
         "prefecture number, city code and name, tab-separated, one city per line (UTF-8).\n"
         "\n"
         "--db defaults to db/mv_data.db beside the program.\n"
         "Exit status: 0 success; 3 the output file cannot be written; 64 wrong usage (also a\n"
         "listen address that is not a loopback address); 66 the database cannot be read;\n"
         "69 an address cannot be bound; 73 the log file cannot be created.\n";
}

}  // namespace mv::sample
