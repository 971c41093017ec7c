// What a job's end tells the user beyond its outcome: the account of pages that could not be
// fetched and of cities longer than their first list page, and the cause of the last failure.
#pragma once

#include <QString>

namespace mv {
class CrawlJob;
}

namespace mv::app {

// "取得できなかったページ：N件" and "1ページ目に収まらなかった市区町村：N件（未取得の事業所 M件）",
// each on a line of its own and only when not zero; empty when there is nothing to add or no job.
QString JobAccountLines(const CrawlJob* job);

// The message of a job that could not reach the site, naming the cause of its last failed page
// in Japanese when one failed.
QString UnreachableMessage(const CrawlJob* job);

}  // namespace mv::app
