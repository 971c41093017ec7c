// Placeholder until the site-1 crawler lands.
#include "crawl/my_thread.h"

namespace mv {

void CrawlSite1City(TMyThread&) {}

}  // namespace mv
