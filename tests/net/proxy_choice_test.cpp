// Which proxy a request goes through: this machine directly, the rest as the environment's
// variables (or the Windows proxy list) say; and how a proxy is named in messages.
#include "net/proxy_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace mv {
namespace {

TEST(ProxyChoice, ThisMachineIsTheLoopbackBlockLocalhostAndIpv6Loopback) {
  const std::pair<const char*, bool> hosts[] = {
      {"127.0.0.1", true},
      {"127.0.0.2", true},
      {"127.45.6.7", true},
      {"127.255.255.255", true},
      {"localhost", true},
      {"LOCALHOST", true},
      {"localhost.", true},
      {"::1", true},
      {"[::1]", true},
      {"128.0.0.1", false},
      {"10.127.0.1", false},
      {"127.0.0", false},
      {"127.0.0.1.example", false},
      {"127.0.0.256", false},
      {"localhost.example", false},
      {"::2", false},
      {"", false},
  };
  for (const auto& [host, local] : hosts)
    EXPECT_EQ(IsThisMachine(host), local) << host;
}

TEST(ProxyChoice, TheHostOfAUrlHasNoUserInfoPortOrBrackets) {
  const std::pair<const char*, const char*> urls[] = {
      {"http://Offices.Example:8080/x?y", "offices.example"},
      {"https://u:p@host.example/", "host.example"},
      {"http://[::1]:8081/p", "::1"},
      {"http://127.0.0.2", "127.0.0.2"},
      {"no scheme", ""},
  };
  for (const auto& [url, host] : urls)
    EXPECT_EQ(UrlHostName(url), host) << url;
}

TEST(ProxyChoice, NoProxyNamesHostsTheirSubdomainsAddressesAndBlocks) {
  struct Case {
    const char* host;
    const char* list;
    bool direct;
  };
  const Case cases[] = {
      {"offices.example", "offices.example", true},
      {"www.offices.example", "offices.example", true},
      {"www.offices.example", ".offices.example", true},
      {"notoffices.example", "offices.example", false},
      {"offices.example", " other.example , OFFICES.example ", true},
      {"offices.example", "*", true},
      {"10.1.2.3", "10.0.0.0/8", true},
      {"11.1.2.3", "10.0.0.0/8", false},
      {"192.168.1.9", "192.168.1.9", true},
      {"offices.example", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesNoProxy(c.host, c.list), c.direct) << c.host << " / " << c.list;
}

TEST(ProxyChoice, TheEnvironmentsProxyIsChosenAsLibcurlChoosesIt) {
  struct Case {
    const char* url;
    std::map<std::string, std::string> env;
    const char* proxy;
  };
  const std::map<std::string, std::string> company = {{"http_proxy", "http://p.example:3128"},
                                                      {"https_proxy", "http://s.example:3129"}};
  const Case cases[] = {
      {"http://offices.example/", company, "http://p.example:3128"},
      {"https://offices.example/", company, "http://s.example:3129"},
      {"https://offices.example/", {{"HTTPS_PROXY", "s:1"}}, "s:1"},
      // An upper-case HTTP_PROXY is not the user's setting (a web server's CGI sets it).
      {"http://offices.example/", {{"HTTP_PROXY", "evil:1"}}, ""},
      {"http://offices.example/", {{"all_proxy", "a:1"}}, "a:1"},
      {"https://offices.example/", {{"ALL_PROXY", "a:2"}}, "a:2"},
      {"http://www.offices.example/", {{"http_proxy", "p:1"}, {"no_proxy", "offices.example"}}, ""},
      {"http://offices.example/", {{"http_proxy", "p:1"}, {"NO_PROXY", "offices.example"}}, ""},
      {"http://offices.example/", {}, ""},
      // This machine is reached directly whatever the variables say.
      {"http://127.0.0.2:8082/", company, ""},
      {"http://127.45.6.7/", {{"all_proxy", "a:1"}, {"no_proxy", ""}}, ""},
      {"https://localhost:8443/", company, ""},
      {"http://[::1]:8081/", company, ""},
  };
  for (const Case& c : cases) {
    const auto lookup = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(EnvironmentProxy(c.url, lookup), c.proxy) << c.url;
  }
}

TEST(ProxyChoice, TheWindowsProxyListAndBypassList) {
  EXPECT_EQ(SystemProxyFor("proxy.example:3128", "https"), "proxy.example:3128");
  EXPECT_EQ(SystemProxyFor("http=a.example:1;https=b.example:2", "https"), "b.example:2");
  EXPECT_EQ(SystemProxyFor("http=a.example:1;https=b.example:2", "HTTP"), "a.example:1");
  EXPECT_EQ(SystemProxyFor("https=b.example:2", "http"), "");

  const std::string bypass = "*.corp.example;<local>;localhost;127.*;[::1]";
  const std::pair<const char*, bool> hosts[] = {
      {"intranet", true},
      {"www.corp.example", true},
      {"127.0.0.2", true},
      {"127.45.6.7", true},
      {"::1", true},
      {"LOCALHOST", true},
      {"offices.example", false},
      {"128.0.0.1", false},
  };
  for (const auto& [host, bypassed] : hosts)
    EXPECT_EQ(MatchesProxyBypass(host, bypass), bypassed) << host;
}

TEST(ProxyChoice, AProxyIsNamedByHostAndPortNeverByItsPassword) {
  EXPECT_EQ(ProxyDisplayName("http://proxy.example:3128"), "proxy.example:3128");
  EXPECT_EQ(ProxyDisplayName("http://clerk:s3cret@proxy.example:3128/"), "proxy.example:3128");
  EXPECT_EQ(ProxyDisplayName("proxy.example:8080"), "proxy.example:8080");
  EXPECT_EQ(ProxyDisplayName("socks5://[::1]:1080"), "[::1]:1080");
}

}  // namespace
}  // namespace mv
