// The command line of sample-site: serve, expect, cities, --help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sample-site/expected_csv.h"
#include "sample-site/server.h"

namespace mv::sample {

enum class ToolCommand { kHelp, kServe, kExpect, kCities };

struct ToolOptions {
  ToolCommand command = ToolCommand::kHelp;
  std::string db;  // empty: db/mv_data.db beside the program
  // serve
  ServeOptions serve;
  // expect
  std::string out;
  std::string site1Origin, site2Origin;            // without a trailing slash
  Selection selection;                             // also carries --site for expect and cities
  bool allPages = false;                           // expect --all-pages: the later result pages too
  Site2NextLink site2Next = Site2NextLink::kText;  // expect: the form `serve --site2-next` uses
  int month = 1;         // serve, expect: --month 2 shows the directory later
  bool changes = false;  // expect --changes: the comparison of months 1 and 2
};

// Parses the arguments after the program name. Returns nullopt with `error` set on wrong usage
// (a listen address that is not a loopback address included).
std::optional<ToolOptions> ParseToolOptions(const std::vector<std::string>& args,
                                            std::string& error);

// "host:port" with host an IPv4 loopback literal or "localhost" (taken as 127.0.0.1) and port
// 0..65535. False with `error` set otherwise.
bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error);

const char* ToolUsage();

}  // namespace mv::sample
