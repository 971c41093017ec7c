// How a finished job is told to the user: the completion path's one mapping from the end code
// and what the job left behind to the message shown.
#pragma once

#include <QString>

#include "crawl/crawl_job.h"

namespace mv::app {

struct JobOutcome {
  enum class Message {
    None,       // nothing is shown
    AskToOpen,  // the question whether to open the file (No preselected)
    Notice,     // a message with an OK button
  };

  int endCode = 0;     // the end code once the job's result is taken into account
  bool alert = false;  // beep and flash the taskbar button first
  Message message = Message::None;
  QString caption;
  QString text;
  bool endsProgram = false;  // settings saved and the program ends after the message
};

// The outcome of a job that ended with `endCode` (gEndCode). `job` is the ended job, or null
// when its result is not known (a worker let go by a second Cancel may still be writing).
// Taking the outcome's end code again yields the same outcome.
JobOutcome DescribeOutcome(int endCode, const CrawlJob* job);

// The message for the job's output file that could not be created or written, with the
// system's reason: shown whichever way the job ended.
QString OutputFailureText(const CrawlJob& job);

}  // namespace mv::app
