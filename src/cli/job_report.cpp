/*
 * Builds the lines the command line prints about a crawl: per-page failures, the closing summary,
 * the unread-offices and resume notices. Every text goes through Tr so the catalogue gives the
 * run's language, and Fill puts numbers and names into its placeholders. FailureCause is shared by
 * FailureLine and LastFailureCause, so a page's failure and the job's last failure are worded the
 * same way.
 */
#include "cli/job_report.h"

#include "cli/translation.h"
#include "job/crawl_job.h"
#include "net/fetch_cause_ja.h"

namespace mv::cli {

std::string FailureCause(const FetchResult& last) {
  // A certificate failure gets a fixed hint about --ca-file instead of the fetch's own cause, in
  // either language.
  if (last.kind == FetchFailure::kTlsCertificate) {
    return Tr(
        "TLS certificate could not be verified (a proxy that re-signs TLS needs "
        "its CA: give the CA file with --ca-file FILE, or store it with 'miravel-cli config "
        "--ca-file FILE')");
  }
  // A Japanese run rebuilds the cause from the whole FetchResult. An English run takes its cause
  // text, and an empty result becomes "failed".
  std::string cause = JapaneseRun() ? FetchCauseJapanese(last) : last.cause;
  if (cause.empty())
    cause = Tr("failed");
  return cause;
}

std::string FailureLine(const std::string& url, const FetchResult& last, int attempts) {
  const std::string cause = FailureCause(last);
  return "miravel-cli: " + url + ": " +
         Fill(Tr("{1} ({2} attempts)"), {cause, std::to_string(attempts)});
}

std::vector<std::string> JobSummaryLines(const CrawlJob& job) {
  // Numbers are turned into text once here, so every line below fills them the same way.
  const auto n = [](int value) { return std::to_string(value); };
  return {
      Fill(Tr("offices written: {1}"), {n(job.officesWritten)}),
      Fill(Tr("incomplete records: {1}"), {n(job.incompleteRecords)}),
      Fill(Tr("pages requested: {1}, failed: {2}"), {n(job.pagesRequested), n(job.pagesFailed)}),
      Fill(Tr("retries: {1}"), {n(job.retries)}),
      // With the later result pages read, a city is left only with what its pages did not give.
      Fill(job.allPages
               ? Tr("cities not read whole: {1} (offices not read: {2})")
               : Tr("cities with more offices than their first list page: {1} (offices not read: "
                    "{2})"),
           {n(job.citiesOverFirstPage), n(job.officesNotRead)}),
  };
}

std::string UnreadOfficesNotice(const CrawlJob& job) {
  const std::string cities = std::to_string(job.citiesOverFirstPage);
  const std::string offices = std::to_string(job.officesNotRead);
  // Four texts come from two choices: whether later result pages were read (allPages) and whether
  // the site is kMiravel. Only the other site's texts say that later pages depend on the site's
  // next links.
  if (job.allPages && job.selection.site == Site::kMiravel) {
    return Fill(Tr("{1} cities were not read whole: {2} offices were not read."),
                {cities, offices});
  }
  if (job.allPages) {
    // Site 2's later pages are known only from its pages' next links.
    return Fill(Tr("{1} cities were not read whole: {2} offices were not read (later pages are "
                   "read where the site links them)."),
                {cities, offices});
  }
  if (job.selection.site == Site::kMiravel) {
    return Fill(Tr("Only the first list page of each city is read: {1} cities have more offices, "
                   "{2} offices were not read (--all-pages reads them)."),
                {cities, offices});
  }
  return Fill(Tr("Only the first list page of each city is read: {1} cities have more offices, "
                 "{2} offices were not read (--all-pages reads them where the site links its "
                 "later pages)."),
              {cities, offices});
}

std::string ResumeNotice(const JobProgressRecord& from) {
  // An empty lastCity gives the notice of a start from the first city. Otherwise the stored Shift
  // JIS name is converted to UTF-8 for the message.
  if (from.lastCity.empty())
    return Tr("Going on with the unfinished job from its first city.");
  return Fill(Tr("Going on with the unfinished job after {1} ({2} offices written before)."),
              {SjisToUtf8(from.lastCity), std::to_string(from.offices)});
}

std::string LastFailureCause(const CrawlJob& job) {
  // With no failed page the cause is empty, which lets SayUnreachable choose its wording without a
  // cause.
  return job.pagesFailed > 0 ? FailureCause(job.lastFailure) : std::string();
}

}  // namespace mv::cli
