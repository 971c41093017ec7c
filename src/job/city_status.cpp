/*
 * Builds a city's status line: its label with handled and reported counts, or a fetch-failure
 * notice instead.
 */
#include "job/city_status.h"

#include <string>

#include "job/crawl_job.h"

namespace mv {

SjisText CityStatus(const CrawlJob& job) {
  if (job.listPageFailed)
    return job.cityLabel + Sjis(" : 一覧ページを取得できませんでした");
  return job.cityLabel + " : " + std::to_string(job.officesHandled) + "/" +
         std::to_string(job.officesReported) + Sjis("件");
}

}  // namespace mv
