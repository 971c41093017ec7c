// Placeholder until the libcurl implementation lands.
#include "common/download_page.h"

namespace mv {

const char* const kUserAgents[5] = {"", "", "", "", ""};

int NextUserAgentIndex() {
  return 0;
}
void ResetUserAgentGeneratorForTest() {}

bool DownloadPage(const std::string&, const std::string&, const FetchSettings&) {
  return false;
}

}  // namespace mv
