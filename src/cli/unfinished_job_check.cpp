/*
 * Decides whether a crawl may start over an output file that holds an unfinished job and, if not,
 * words the refusal. The progress record's selection key is turned back into command-line flags,
 * so the message shows what was being crawled.
 */
#include "cli/unfinished_job_check.h"

#include "cli/translation.h"
#include "job/job_resume.h"
#include "officefile/resume_record.h"

namespace mv::cli {

std::string SelectionKeyAsFlags(const std::string& key) {
  const std::optional<Selection> sel = ParseSelectionKey(key);
  if (!sel)
    return {};
  std::string flags = "--site " + std::to_string(SiteNumber(sel->site));
  std::string items;
  // Prefecture 0 marks a selection of whole prefectures; all 47 are written as "all", any other
  // set as a comma list such as 1,13.
  if (sel->prefecture == 0) {
    if (sel->prefectures.size() == 47)
      return flags + " --prefectures all";
    for (int n : sel->prefectures)
      items += (items.empty() ? "" : ",") + std::to_string(n);
    return flags + " --prefectures " + items;
  }
  for (const SjisText& city : sel->cities)
    items += (items.empty() ? "" : ",") + SjisToUtf8(city);
  return flags + " --prefecture " + std::to_string(sel->prefecture) + " --cities " + items;
}

std::string UnfinishedJobRefusal(const std::string& csvPath, const Selection& selection,
                                 bool resume, bool restart) {
  // --restart always lets the crawl go on, whatever the file holds.
  if (restart)
    return {};
  const UnfinishedJob found = FindUnfinishedJob(csvPath, selection);
  // --resume passes only for the same selection; for another selection it is refused just as if no
  // flag had been given.
  if (found == UnfinishedJob::kNone || (found == UnfinishedJob::kSameSelection && resume))
    return {};
  const std::optional<JobProgressRecord> record = ReadProgressRecord(csvPath);
  const std::string flags = record ? SelectionKeyAsFlags(record->selection) : std::string();
  // An unreadable record or key leaves no flags to show, so only --restart is offered.
  if (flags.empty()) {
    return Fill(Tr("{1} has a progress record ({2}) that cannot be read: --restart starts the "
                   "job over and writes the file anew"),
                {csvPath, ProgressRecordPath(csvPath)});
  }
  // The last city is left out when the record names none.
  const std::string done =
      record->lastCity.empty()
          ? Fill(Tr("{1} offices written"), {std::to_string(record->offices)})
          : Fill(Tr("{1} offices written, up to {2}"),
                 {std::to_string(record->offices), SjisToUtf8(record->lastCity)});
  if (found == UnfinishedJob::kSameSelection) {
    return Fill(Tr("{1} holds an unfinished job of this selection ({2}; {3}): add --resume to go "
                   "on with it, or --restart to start over and write the file anew"),
                {csvPath, flags, done});
  }
  return Fill(Tr("{1} holds an unfinished job of another selection ({2}; {3}): go on with it by "
                 "giving that selection with --resume, or start this selection over with "
                 "--restart (the file is written anew)"),
              {csvPath, flags, done});
}

}  // namespace mv::cli
