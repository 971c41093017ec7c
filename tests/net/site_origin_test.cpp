// What the window's dialog, the settings file and the command line accept as a site's origin.
#include <gtest/gtest.h>

#include <string>

#include "net/site_origin.h"

namespace mv {
namespace {

struct OriginCase {
  const char* text;
  OriginProblem problem;
};

TEST(SiteOrigin, GoodAndBadOrigins) {
  const OriginCase cases[] = {
      {"http://127.0.0.1:8081", OriginProblem::kNone},
      {"https://host.example", OriginProblem::kNone},
      {"https://host.example/", OriginProblem::kNone},
      {"HTTP://Host.Example:65535", OriginProblem::kNone},
      {"http://[::1]:8080", OriginProblem::kNone},
      {"http://localhost:1", OriginProblem::kNone},
      {"", OriginProblem::kEmpty},
      {"host.example", OriginProblem::kNotUrl},
      {"http:/host.example", OriginProblem::kNotUrl},
      {"http://[::1", OriginProblem::kNotUrl},
      {"http://host example", OriginProblem::kNotUrl},
      {" http://host.example", OriginProblem::kNotUrl},
      {"ftp://host.example", OriginProblem::kScheme},
      {"file:///etc/passwd", OriginProblem::kScheme},
      {"javascript://x", OriginProblem::kScheme},
      {"http://", OriginProblem::kNoHost},
      {"https://:8080", OriginProblem::kNoHost},
      {"http:///example.com", OriginProblem::kNoHost},  // a slash too many
      {"https:///", OriginProblem::kNoHost},
      {"HTTP:///host.example:8080", OriginProblem::kNoHost},
      {"http://user@host.example", OriginProblem::kUserInfo},
      {"http://user:pw@host.example", OriginProblem::kUserInfo},
      {"http://127.0.0.1:99999", OriginProblem::kPort},
      {"http://127.0.0.1:0", OriginProblem::kPort},
      {"http://127.0.0.1:port", OriginProblem::kPort},
      {"http://127.0.0.1:-1", OriginProblem::kPort},
      {"http://host.example/path", OriginProblem::kPath},
      {"http://host.example//", OriginProblem::kPath},
      {"http://host.example/?q=1", OriginProblem::kQuery},
      {"http://host.example?q=1", OriginProblem::kQuery},
      {"http://host.example#top", OriginProblem::kFragment},
  };
  for (const OriginCase& c : cases) {
    EXPECT_EQ(CheckOrigin(c.text), c.problem) << "'" << c.text << "'";
    EXPECT_EQ(OriginProblemText(CheckOrigin(c.text)).empty(), c.problem == OriginProblem::kNone)
        << c.text;
  }
}

TEST(SiteOrigin, EmptyMeansNotSetAndNormalizingDropsTheSlash) {
  EXPECT_TRUE(IsValidOrigin(""));
  EXPECT_FALSE(IsValidOrigin("http://127.0.0.1:99999"));
  EXPECT_EQ(NormalizeOrigin("https://host.example/"), "https://host.example");
  EXPECT_EQ(OriginHost("http://127.0.0.1:8081/"), "127.0.0.1:8081");
}

}  // namespace
}  // namespace mv
