// Link addresses resolved against the address of the page that holds them.
#include <gtest/gtest.h>

#include <string>

#include "net/link_address.h"

namespace mv {
namespace {

TEST(ResolveLink, ReadsAddressesAsBrowsersDo) {
  const LinkAddress page = *ParseLinkAddress("http://Host.example/a/b/list?x=1#f");
  EXPECT_EQ(page.Text(), "http://host.example/a/b/list?x=1");
  struct Case {
    const char* href;
    const char* want;  // empty: no address
  };
  const Case cases[] = {
      {"", "http://host.example/a/b/list?x=1"},
      {"#top", "http://host.example/a/b/list?x=1"},
      {"?y=2", "http://host.example/a/b/list?y=2"},
      {"next", "http://host.example/a/b/next"},
      {"../../../../c", "http://host.example/c"},
      {"..", "http://host.example/a/"},
      {" /c?d \n", "http://host.example/c?d"},
      {"/c\n/d", "http://host.example/c/d"},
      {"//other.example", "http://other.example/"},
      {"mailto:a@b.example", ""},
      {"ftp://host.example/x", ""},
      {"http://user@host.example/", ""},
      {"http://host.example:x/", ""},
  };
  for (const Case& c : cases) {
    const auto got = ResolveLink(page, c.href);
    EXPECT_EQ(got ? got->Text() : std::string(), c.want) << c.href;
  }
}

}  // namespace
}  // namespace mv
