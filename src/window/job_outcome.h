// How a finished job is told to the user: the completion path's one mapping from the end code
// and what the job left behind to the message shown, with the job's account lines.
#pragma once

#include <string>

#include "job/crawl_job.h"
#include "platform/file_removal.h"
#include "window/job_end_code.h"

namespace mv::window {

struct JobOutcome {
  enum class Kind {
    None,       // nothing is shown
    AskToOpen,  // the question whether to open the file (No preselected)
    Notice,     // a message with an OK button
  };

  EndCode endCode = EndCode::kDone;  // the end code once the job's result is taken into account
  bool alert = false;                // beep and flash the taskbar button first
  Kind message = Kind::None;
  std::string caption;
  std::string text;
  bool endsProgram = false;  // settings saved and the program ends after the message
};

// The outcome of a job that ended with `endCode` (JobEndCode). `job` is the ended job, or null
// when its result is not known (a worker let go by a second Cancel may still be writing).
// Taking the outcome's end code again yields the same outcome. `resumable`: the job's file has
// an unfinished job of its selection, so Start with the same file goes on from where it ended.
JobOutcome DescribeOutcome(EndCode endCode, const CrawlJob* job, bool resumable = false);

// The message for the job's output file that could not be created or written, with the
// system's reason: shown whichever way the job ended. A workbook that could not be put in place
// says that the lines are kept and, when `resumable`, that the same file goes on.
std::string OutputFailureText(const CrawlJob& job, bool resumable = false);

// "取得できなかったページ：N件" and "1ページ目に収まらなかった市区町村：N件（未取得の事業所 M件）",
// each on a line of its own and only when not zero, the latter with the check box that reads the
// rest when the job ran without it; empty when there is nothing to add or no job.
std::string JobAccountLines(const CrawlJob* job);

// The message of a job that could not reach the site, naming the cause of its last failed page
// in Japanese when one failed, the site and the offices the file holds, and, when `resumable`,
// that Start with the same file goes on; when no page arrived and the cause says the origin
// itself may be wrong, the message names the origin and points at 接続先の設定 instead.
std::string UnreachableMessage(const CrawlJob* job, bool resumable = false);

// The status line after a job that could not reach the site: the site, the offices the file
// holds and, when `resumable`, that the same file goes on.
std::string UnreachableStatus(const CrawlJob* job, bool resumable);

// Why the file chosen for a job could not be replaced, with its path and what the user can do.
std::string ReplaceFailureText(RemovalFailure failure, const std::string& path);

// The status line after the user stopped a job: how many offices the file holds (when `job`, the
// stopped job, is known) and, when `resumable`, that Start with the same file goes on from there.
std::string StoppedStatus(const CrawlJob* job, bool resumable);

// The message when the file could not be opened with the desktop's program for its type.
std::string OpenFailedText(const std::string& path);

}  // namespace mv::window
