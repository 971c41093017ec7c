// The one line a job's progress takes on a terminal, composed to fit a given width.
#pragma once

#include <optional>
#include <string>

#include "job/job_progress_follower.h"

namespace mv::cli {

using mv::FormatTimeLeft;

struct ProgressView {
  double share = 0;          // 0..1, the job's share done
  double requestsDone = 0;   // the work done...
  double requestsAhead = 0;  // ...and ahead, in requests
  std::string label;         // the area label (UTF-8), e.g. "東京都 - 千代田区"
  int handled = 0;           // offices of the current city handled...
  int reported = 0;          // ...of those its list page reports
};

// The time left at the rate so far over the work ahead; none before any work is done.
std::optional<double> SecondsLeft(const ProgressView& view, double elapsedSeconds);

// " 42% [#######-------] 残り 1:18 東京都 - 千代田区 : 12/30件", at most `columns` - 1 columns wide
// (the last column stays free, so the terminal never wraps the line), `elapsedSeconds` after the
// job started. Where it does not fit, the label is cut with "…" and the bar shortened or left
// out; the share and the time left stay.
std::string ComposeProgressLine(const ProgressView& view, double elapsedSeconds, int columns);

}  // namespace mv::cli
