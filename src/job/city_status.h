// The status text of the city a job is in, as the window shows it and the command line prints it
// for each finished city.
#pragma once

#include "text/sjis_text.h"

namespace mv {

class CrawlJob;

// "東京都 - 千代田区 : 12/30件" (the area label, the offices handled and those the list page
// reports), or "東京都 - 千代田区 : 一覧ページを取得できませんでした" when the city's list page
// could not be fetched: never "0/0件" then, which reads as a city without offices.
SjisText CityStatus(const CrawlJob& job);

}  // namespace mv
