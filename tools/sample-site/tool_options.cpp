/*
 * Turns the program's argument list into ToolOptions with CLI11. ParseToolOptions registers the
 * serve, expect, cities and help commands with their options, and each option value is checked by
 * one of the validators here while CLI11 parses. The rules that span several options (the
 * selection, the origins, --out) and the filling of typed fields follow the parse. Failures come
 * back as a one-line message in `error`, and ParseListenAddress also serves on its own to accept
 * only IPv4 loopback addresses. ToolUsage holds the help text for the same commands and flags.
 */
#include "sample-site/tool_options.h"

#include <arpa/inet.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace mv::sample {

namespace {

// The program's own reading of its options: the same flags and words as the command line whose
// output it predicts, kept apart from it so that a fault in that parsing is not shared.

bool ParseInt(const std::string& s, long low, long high, long& value) {
  // strtol would read an empty string as 0 with nothing left over, so it is refused first.
  if (s.empty())
    return false;
  char* end = nullptr;
  // errno is cleared so that only an ERANGE from this call fails; *end must be the terminator, so
  // "12x" fails, though strtol's leading blanks and sign pass (" +5" reads as 5). `value` is
  // written even when the result is false.
  errno = 0;
  value = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Each validator returns an empty string to accept and a message to refuse, as CLI11 expects; the
// second argument names the value in CLI11's help.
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
      // isfinite refuses "inf" and "nan", and seconds >= 0 refuses negatives, so 0 (no wait) is
      // still allowed.
      const bool ok =
          !v.empty() && errno == 0 && *end == '\0' && std::isfinite(seconds) && seconds >= 0;
      return ok ? "" : "takes a number of 0 or more, not '" + v + "'";
    },
    "S");

const CLI::Validator kSiteNumber(
    [](std::string& v) { return v == "1" || v == "2" ? "" : "must be 1 or 2, not '" + v + "'"; },
    "1|2");

const CLI::Validator kNextLinkForm(
    [](std::string& v) {
      return Site2NextLinkNamed(v) ? ""
                                   : "takes text, rel, pager, absolute, relative, amp, "
                                     "other-host, back or none, not '" +
                                         v + "'";
    },
    "FORM");

// A prefecture number: 1 to 47, at most two digits.
bool ParsePrefecture(const std::string& text, int& number) {
  long n = 0;
  // The length and digit checks come first because strtol alone would take "+5" or " 5"; with them
  // "01" is still 1, while "0", "48" and "047" are refused.
  if (text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos ||
      !ParseInt(text, 1, 47, n))
    return false;
  number = static_cast<int>(n);
  return true;
}

const CLI::Validator kPrefectureNumber(
    [](std::string& v) {
      int n = 0;
      return ParsePrefecture(v, n) ? "" : "takes a number from 1 to 47, not '" + v + "'";
    },
    "N");

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i])
      return false;
  }
  return true;
}

// What is wrong with `origin` as http(s)://host[:port] (one trailing "/" allowed); empty when
// nothing is.
std::string OriginProblem(const std::string& origin) {
  std::size_t start = 0;
  if (StartsWithNoCase(origin, "http://"))
    start = 7;
  else if (StartsWithNoCase(origin, "https://"))
    start = 8;
  else
    return "the scheme must be http or https";
  std::string rest = origin.substr(start);
  // One trailing slash is dropped here; a second stays in `rest` and is refused as a path below.
  if (!rest.empty() && rest.back() == '/')
    rest.pop_back();
  if (rest.find_first_of("/?#") != std::string::npos)
    return "nothing may follow the host and port";
  if (rest.find('@') != std::string::npos)
    return "no user name or password";
  if (rest.find_first_of(" \t") != std::string::npos)
    return "not a URL";
  // The last colon is the port's even beside an IPv6 literal: in "[::1]:8443" the last ':' (index
  // 5) follows ']' (index 4), so the port is 8443; in "[::1]" it lies inside the brackets, so
  // there is no port and the whole bracket is the host.
  const std::size_t colon = rest.rfind(':');
  const bool bracketed = !rest.empty() && rest[0] == '[';
  const std::size_t close = rest.find(']');
  if (bracketed && close == std::string::npos)
    return "not a URL";
  const bool hasPort = colon != std::string::npos && (!bracketed || colon > close);
  const std::string host = hasPort ? rest.substr(0, colon) : rest;
  if (host.empty() || host == "[]")
    return "the host is missing";
  long port = 0;
  if (hasPort && !ParseInt(rest.substr(colon + 1), 1, 65535, port))
    return "the port must be a number from 1 to 65535";
  return {};
}

const CLI::Validator kOrigin(
    [](std::string& v) {
      const std::string problem = OriginProblem(v);
      return problem.empty() ? "" : "must be http(s)://host[:port], not '" + v + "': " + problem;
    },
    "URL");

// Refuses an explicitly empty value such as --out "".
const CLI::Validator kNotEmpty([](std::string& v) { return v.empty() ? "needs a value" : ""; }, "");

// The origin as the URLs are built from it: without trailing slashes.
std::string WithoutTrailingSlash(std::string origin) {
  while (!origin.empty() && origin.back() == '/')
    origin.pop_back();
  return origin;
}

// The items of a comma list, without the blanks (space, tab, ideographic space) around each.
std::vector<std::string> CommaItems(const std::string& text) {
  // The ideographic space U+3000 is three bytes in UTF-8, so it is matched as a string, not a
  // char.
  static const std::string kWide = "\u3000";
  auto trim = [](std::string item) {
    // Blanks leave the front one at a time, in any mix, until neither kind is first; the loop
    // below does the same at the back.
    for (bool again = true; again;) {
      again = false;
      if (!item.empty() && (item[0] == ' ' || item[0] == '\t')) {
        item.erase(0, 1);
        again = true;
      } else if (item.compare(0, kWide.size(), kWide) == 0) {
        item.erase(0, kWide.size());
        again = true;
      }
    }
    for (bool again = true; again;) {
      again = false;
      if (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
        item.pop_back();
        again = true;
      } else if (item.size() >= kWide.size() &&
                 item.compare(item.size() - kWide.size(), kWide.size(), kWide) == 0) {
        item.erase(item.size() - kWide.size());
        again = true;
      }
    }
    return item;
  };
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    // Every comma starts a new item and empty items are kept: "13, 14" gives ["13", "14"], "1,,2"
    // gives ["1", "", "2"], and an empty text gives one empty item, so callers refuse empty items
    // themselves.
    const std::size_t comma = text.find(',', start);
    items.push_back(
        trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos)
      return items;
    start = comma + 1;
  }
}

// The selection flags after parsing: --prefectures all|N[,N...], or --prefecture N with
// --cities NAME[,NAME...]. False with a one-line `error` when they do not make one.
bool ReadSelection(const CLI::App& command, const std::string& prefectures, int prefecture,
                   const std::string& cities, Selection& selection, std::string& error) {
  // count() tells whether the option was given at all, so a value equal to the default still
  // counts.
  const bool havePrefectures = command.count("--prefectures") > 0;
  const bool havePrefecture = command.count("--prefecture") > 0;
  const bool haveCities = command.count("--cities") > 0;
  // This one comparison refuses both --prefectures together with either of the others and no
  // selection flag at all.
  if (havePrefectures == (havePrefecture || haveCities)) {
    error = "give either --prefectures, or --prefecture with --cities";
    return false;
  }
  if (havePrefecture != haveCities) {
    error = "--prefecture and --cities go together";
    return false;
  }
  selection.allPrefectureMode = havePrefectures;
  if (havePrefectures) {
    // Only the exact word "all" selects every prefecture; anything else is a comma list whose
    // items must each be prefecture numbers, so "13, 14" gives 13 and 14 while "13," fails on its
    // empty last item.
    selection.allPrefectures = prefectures == "all";
    if (!selection.allPrefectures) {
      for (const std::string& p : CommaItems(prefectures)) {
        int n = 0;
        if (!ParsePrefecture(p, n)) {
          error = "--prefectures takes 'all' or numbers from 1 to 47, not '" + p + "'";
          return false;
        }
        selection.prefectures.push_back(n);
      }
    }
    return true;
  }
  // kPrefectureNumber has already range-checked `prefecture` during parsing.
  selection.prefecture = prefecture;
  selection.cities = CommaItems(cities);
  // A doubled or trailing comma leaves an empty name, as in "A,,B" or "A, ".
  if (std::find(selection.cities.begin(), selection.cities.end(), std::string()) !=
      selection.cities.end()) {
    error = "--cities has an empty name";
    return false;
  }
  return true;
}

// CLI11's parse errors as one line that names the option first: "--site must be 1 or 2, not
// '3'", "--out needs a value", "--site is required".
std::string UsageMessage(const CLI::ParseError& e) {
  std::string text = e.what();
  // CLI11's messages can span lines; the result must fit on one.
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::size_t colon = text.find(": ");
  // A message that has no ": " or does not begin with an option name is passed on as it is.
  if (colon == std::string::npos || text.rfind("-", 0) != 0)
    return text;
  // An ArgumentMismatch is reported as the option lacking its value, whatever CLI11's wording.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
    return text.substr(0, colon) + " needs a value";
  // Erasing only the colon keeps one space, turning "--site: must be ..." into "--site must be
  // ...".
  return text.erase(colon, 1);
}

// The first argument no command took.
std::string UnexpectedMessage(const std::vector<std::string>& remaining) {
  if (remaining.empty())
    return "unexpected argument";
  const std::string& first = remaining.front();
  // A leftover starting with '-' is called an unknown option, anything else an unexpected
  // argument.
  return first.rfind("-", 0) == 0 ? "unknown option '" + first + "'"
                                  : "unexpected argument '" + first + "'";
}

const CLI::Validator kLoopbackAddress(
    [](std::string& v) {
      ListenAddress address;
      std::string error;
      // Reuses ParseListenAddress so CLI11 shows its message; the parsed address is thrown away.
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
  // Port 0 is accepted here; the usage text gives it as a free port.
  if (!ParseInt(text.substr(colon + 1), 0, 65535, port)) {
    error = "'" + text + "' has no port from 0 to 65535";
    return false;
  }
  // Only the exact lowercase name is mapped; any other name fails inet_pton below.
  if (host == "localhost")
    host = "127.0.0.1";
  in_addr ip{};
  if (inet_pton(AF_INET, host.c_str(), &ip) != 1 || (ntohl(ip.s_addr) >> 24) != 127) {
    error = "'" + host +
            "' is not a loopback address (127.x.y.z); the sample site serves "
            "this machine only";
    return false;
  }
  // The fields are set only on success, with localhost stored as 127.0.0.1.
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
  // Checked before CLI11 so that a mistyped first word such as "srve" is named as an unknown
  // command rather than landing among the extras; a leading option is left to CLI11.
  if (args[0].rfind("-", 0) != 0 &&
      std::find(std::begin(kCommands), std::end(kCommands), args[0]) == std::end(kCommands)) {
    error = "unknown command '" + args[0] + "'";
    return std::nullopt;
  }

  ToolOptions o;
  CLI::App app("", "sample-site");
  app.set_help_flag("-h,--help");  // inherited by every command
  // At most one command; giving none is reported after parsing.
  app.require_subcommand(0, 1);
  app.allow_extras();  // reported below, in the order given
  // A repeated option keeps its last value instead of failing.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  CLI::App* serve = app.add_subcommand("serve");
  std::string site1Address, site2Address;
  serve->add_option("--site1", site1Address)->check(kLoopbackAddress)->required();
  serve->add_option("--site2", site2Address)->check(kLoopbackAddress)->required();
  serve->add_option("--db", o.db);
  serve->add_option("--log", o.serve.log);
  serve->add_option("--month", o.month)->check(CLI::Range(1, 2));
  CLI::Option* tlsCert = serve->add_option("--tls-cert", o.serve.tlsCert)->check(kNotEmpty);
  CLI::Option* tlsKey = serve->add_option("--tls-key", o.serve.tlsKey)->check(kNotEmpty);
  // Each TLS file needs the other, so one given alone is a parse error.
  tlsCert->needs(tlsKey);
  tlsKey->needs(tlsCert);
  FaultOptions& f = o.serve.faults;
  // Each fault switch takes a period checked by kPeriod and writes straight into its field of the
  // fault options.
  const std::pair<const char*, int*> periods[] = {
      {"--fault-500", &f.error500},      {"--fault-reset", &f.reset},
      {"--fault-cut", &f.cut},           {"--fault-stall", &f.stall},
      {"--fault-garbage", &f.garbage},   {"--fault-big", &f.big},
      {"--fault-redirect", &f.redirect}, {"--fault-redirect-loop", &f.redirectLoop}};
  for (const auto& [flag, field] : periods)
    serve->add_option(flag, *field)->check(kPeriod);
  serve->add_option("--stall-seconds", f.stallSeconds)->check(kSeconds);
  // One string serves both serve and expect, so the lookup after parsing sees either a name the
  // validator accepted or this default.
  std::string site2Next = "text";
  serve->add_option("--site2-next", site2Next)->check(kNextLinkForm);
  serve->add_option("--big-mb", f.bigMb)->check(kMegabytes);

  CLI::App* expect = app.add_subcommand("expect");
  std::string site1Origin, site2Origin, pace, prefectures, cityNames;
  int prefecture = 0;
  // Shared by expect and cities; under serve it stays 1, so the selection names site 1.
  int site = 1;
  expect->add_option("--site", site)->check(kSiteNumber)->required();
  expect->add_option("--out", o.out)->check(kNotEmpty);
  expect->add_option("--month", o.month)->check(CLI::Range(1, 2));
  expect->add_flag("--changes", o.changes);
  expect->add_option("--db", o.db);
  expect->add_option("--site1-origin", site1Origin)->check(kOrigin);
  expect->add_option("--site2-origin", site2Origin)->check(kOrigin);
  expect->add_option("--prefectures", prefectures);
  expect->add_option("--prefecture", prefecture)->check(kPrefectureNumber);
  expect->add_option("--cities", cityNames);
  // Accepted for the crawl's argument list; the prediction does not depend on it.
  expect->add_option("--pace", pace);
  expect->add_flag("--all-pages", o.allPages);
  expect->add_option("--site2-next", site2Next)->check(kNextLinkForm);

  CLI::App* cities = app.add_subcommand("cities");
  cities->add_option("--site", site)->check(kSiteNumber)->required();
  cities->add_option("--db", o.db);

  CLI::App* help = app.add_subcommand("help");

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them reversed
  try {
    app.parse(reversed);
  } catch (const CLI::Success&) {  // --help anywhere
    return ToolOptions();
  } catch (const CLI::ParseError& e) {
    error = UsageMessage(e);
    return std::nullopt;
  }
  // Extras were allowed so that they can be reported here, the first one first.
  if (!app.remaining(true).empty()) {
    error = UnexpectedMessage(app.remaining(true));
    return std::nullopt;
  }
  o.selection.site = site == 1 ? Site::kSite1 : Site::kSite2;
  // Both fields get the same form, whichever command set it.
  o.serve.site2Next = o.site2Next = *Site2NextLinkNamed(site2Next);
  if (help->parsed()) {
    o.command = ToolCommand::kHelp;
  } else if (serve->parsed()) {
    o.command = ToolCommand::kServe;
    // Both addresses already passed kLoopbackAddress, so these calls only fill host and port, and
    // their results go unchecked.
    ParseListenAddress(site1Address, o.serve.site1, error);
    ParseListenAddress(site2Address, o.serve.site2, error);
  } else if (cities->parsed()) {
    o.command = ToolCommand::kCities;
  } else if (expect->parsed()) {
    o.command = ToolCommand::kExpect;
    if (!ReadSelection(*expect, prefectures, prefecture, cityNames, o.selection, error))
      return std::nullopt;
    o.site1Origin = WithoutTrailingSlash(site1Origin);
    o.site2Origin = WithoutTrailingSlash(site2Origin);
    // Only the origin of the site being predicted is required; the other may stay empty.
    const std::string& origin = site == 1 ? o.site1Origin : o.site2Origin;
    // --changes writes no CSV, so it returns before --out and the origin are required.
    if (o.changes)
      return o;
    if (o.out.empty()) {
      error = "--out FILE is required";
      return std::nullopt;
    }
    if (origin.empty()) {
      error = "--site" + std::to_string(site) + "-origin URL is required";
      return std::nullopt;
    }
  } else {
    // Reached when only options were given, such as "--db x" with no command.
    error = "no command given";
    return std::nullopt;
  }
  return o;
}

const char* ToolUsage() {
  // The text names the same commands, flags and value ranges that ParseToolOptions registers and
  // checks.
  return "Usage:\n"
         "  sample-site serve --site1 127.0.0.1:PORT --site2 127.0.0.2:PORT [--db FILE] "
         "[--log FILE]\n"
         "                    [--month 1|2] [--site2-next FORM]\n"
         "                    [--tls-cert FILE --tls-key FILE] [fault switches]\n"
         "  sample-site expect --site 1|2 --out FILE [--db FILE] --site1-origin URL "
         "--site2-origin URL\n"
         "                    ( --prefectures all|N[,N...] | --prefecture N --cities "
         "NAME[,NAME...] ) [--pace X]\n"
         "                    [--all-pages [--site2-next FORM]] [--month 1|2]\n"
         "  sample-site expect --changes --site 1|2 [--db FILE] ( selection as above ) "
         "[--all-pages]\n"
         "  sample-site cities --site 1|2 [--db FILE]\n"
         "  sample-site --help\n"
         "\n"
         "serve: both sample directories, built from fictional offices generated for every city\n"
         "of the area database, each on its own loopback address (port 0 = a free port).\n"
         "Prints 'site1 http://HOST:PORT' and 'site2 http://HOST:PORT' once listening; ends on\n"
         "SIGTERM or SIGINT. --log FILE writes one line per request: site, method, path,\n"
         "status (and the fault, if any). --tls-cert and --tls-key (PEM) make both sites speak\n"
         "HTTPS with that certificate. Connections are kept alive for up to 1000 requests and\n"
         "75 s without one.\n"
         "--site2-next FORM: how site 2's result pages link the next one: text (default; 次へ in\n"
         "nested spans), rel (rel=\"next\" on the pager), pager (numbered, current page marked),\n"
         "absolute, relative, amp (an href with &amp;), other-host (not to be followed), back\n"
         "(the last page links page 1), none.\n"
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
         "--all-pages: the result pages after the first are read too (site 1: 100 offices a\n"
         "page; site 2: 30 a page, where the page links the next one in the --site2-next form).\n"
         "The Linux and the Windows builds write the same file.\n"
         "--month 2 (serve, expect): the directory a month later: in every city whose offices\n"
         "fit on its first result page with one more, one office opens, the offices numbered\n"
         "6, 17, 28, ... leave, and those numbered 3, 10, 17, ... with a telephone number get\n"
         "another one. expect --changes prints what 'miravel-cli compare' of a month-1 and a\n"
         "month-2 crawl of the selection must print first (New, Gone, Changed, Unchanged).\n"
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
