// Placeholder until the site-2 crawler lands.
#include "crawl/my_thread.h"

namespace mv {

void CrawlSite2City(TMyThread&) {}

}  // namespace mv
