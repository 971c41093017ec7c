#include "sample-site/tool_options.h"

#include <arpa/inet.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "cli/option_checks.h"
#include "cli/selection_flags.h"
#include "cli/usage_errors.h"
#include "net/site_origin.h"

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

const CLI::Validator kPeriod(
    [](std::string& v) {
      long n = 0;
      return ParseInt(v, 1, 1000000000, n) ? "" : "takes a period of 1 or more, not '" + v + "'";
    },
    "N");

const CLI::Validator kMegabytes(
    [](std::string& v) {
      long n = 0;
      return ParseInt(v, 1, 4096, n) ? "" : "takes a size from 1 to 4096, not '" + v + "'";
    },
    "M");

const CLI::Validator kSeconds(
    [](std::string& v) {
      char* end = nullptr;
      errno = 0;
      const double seconds = std::strtod(v.c_str(), &end);
      const bool ok =
          !v.empty() && errno == 0 && *end == '\0' && std::isfinite(seconds) && seconds >= 0;
      return ok ? "" : "takes a number of 0 or more, not '" + v + "'";
    },
    "S");

const CLI::Validator kLoopbackAddress(
    [](std::string& v) {
      ListenAddress address;
      std::string error;
      return ParseListenAddress(v, address, error) ? std::string() : error;
    },
    "HOST:PORT");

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
  static const char* const kCommands[] = {"serve", "expect", "cities", "help"};
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  if (args[0].rfind("-", 0) != 0 &&
      std::find(std::begin(kCommands), std::end(kCommands), args[0]) == std::end(kCommands)) {
    error = "unknown command '" + args[0] + "'";
    return std::nullopt;
  }

  ToolOptions o;
  CLI::App app("", "sample-site");
  app.set_help_flag("-h,--help");  // inherited by every command
  app.require_subcommand(0, 1);
  app.allow_extras();  // reported below, in the order given
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  CLI::App* serve = app.add_subcommand("serve");
  std::string site1Address, site2Address;
  serve->add_option("--site1", site1Address)->check(kLoopbackAddress)->required();
  serve->add_option("--site2", site2Address)->check(kLoopbackAddress)->required();
  serve->add_option("--db", o.db);
  serve->add_option("--log", o.serve.log);
  FaultOptions& f = o.serve.faults;
  const std::pair<const char*, int*> periods[] = {
      {"--fault-500", &f.error500},      {"--fault-reset", &f.reset},
      {"--fault-cut", &f.cut},           {"--fault-stall", &f.stall},
      {"--fault-garbage", &f.garbage},   {"--fault-big", &f.big},
      {"--fault-redirect", &f.redirect}, {"--fault-redirect-loop", &f.redirectLoop}};
  for (const auto& [flag, field] : periods)
    serve->add_option(flag, *field)->check(kPeriod);
  serve->add_option("--stall-seconds", f.stallSeconds)->check(kSeconds);
  serve->add_option("--big-mb", f.bigMb)->check(kMegabytes);

  CLI::App* expect = app.add_subcommand("expect");
  std::string site1Origin, site2Origin, pace;
  cli::SelectionOptions selection;
  int site = 1;
  expect->add_option("--site", site)->check(cli::kSiteNumber)->required();
  expect->add_option("--out", o.out)->check(cli::kNotEmpty)->required();
  expect->add_option("--db", o.db);
  expect->add_option("--site1-origin", site1Origin)->check(cli::kOrigin);
  expect->add_option("--site2-origin", site2Origin)->check(cli::kOrigin);
  selection.AddTo(*expect);
  // Accepted for the crawl's argument list; the prediction does not depend on it.
  expect->add_option("--pace", pace);
  // The bytes the Windows build writes: its code page table differs on a few characters.
  expect->add_option("--cp932", o.table)
      ->transform(CLI::CheckedTransformer(std::map<std::string, Cp932Table>{
          {"iconv", Cp932Table::kIconv}, {"windows", Cp932Table::kWindows}}));

  CLI::App* cities = app.add_subcommand("cities");
  cities->add_option("--site", site)->check(cli::kSiteNumber)->required();
  cities->add_option("--db", o.db);

  CLI::App* help = app.add_subcommand("help");

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them reversed
  try {
    app.parse(reversed);
  } catch (const CLI::Success&) {  // --help anywhere
    return ToolOptions();
  } catch (const CLI::ParseError& e) {
    error = cli::UsageMessage(e);
    return std::nullopt;
  }
  if (!app.remaining(true).empty()) {
    error = cli::UnexpectedMessage(app.remaining(true));
    return std::nullopt;
  }
  o.selection.site = site == 1 ? Site::kSite1 : Site::kSite2;
  if (help->parsed()) {
    o.command = ToolCommand::kHelp;
  } else if (serve->parsed()) {
    o.command = ToolCommand::kServe;
    ParseListenAddress(site1Address, o.serve.site1, error);
    ParseListenAddress(site2Address, o.serve.site2, error);
  } else if (cities->parsed()) {
    o.command = ToolCommand::kCities;
  } else if (expect->parsed()) {
    o.command = ToolCommand::kExpect;
    cli::SelectionFlags flags;
    if (!selection.Read(*expect, flags, error))
      return std::nullopt;
    // The prediction is made from the generated data, which knows prefectures by number.
    if (!flags.prefectureNames.empty() || !flags.prefectureName.empty()) {
      error = "expect takes prefectures by number";
      return std::nullopt;
    }
    o.selection.allPrefectureMode = flags.allPrefectureMode;
    o.selection.allPrefectures = flags.allPrefectures;
    o.selection.prefectures = flags.prefectures;
    o.selection.prefecture = flags.prefecture;
    o.selection.cities = flags.cities;
    o.site1Origin = site1Origin.empty() ? "" : NormalizeOrigin(site1Origin);
    o.site2Origin = site2Origin.empty() ? "" : NormalizeOrigin(site2Origin);
    const std::string& origin = site == 1 ? o.site1Origin : o.site2Origin;
    if (origin.empty()) {
      error = "--site" + std::to_string(site) + "-origin URL is required";
      return std::nullopt;
    }
  } else {
    error = "no command given";
    return std::nullopt;
  }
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
