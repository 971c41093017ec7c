#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/text_width.h"
#include "cli/translation.h"

namespace mv::cli {

namespace {

constexpr int kLabelMinColumns = 10;  // the label is not cut shorter than this before the bar goes
constexpr int kBarMinCells = 5;
constexpr int kBarMaxCells = 30;

std::string Percent(double share) {
  // Rounded down, so that 100% means done.
  const int percent = static_cast<int>(std::floor(std::clamp(share, 0.0, 1.0) * 100));
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3d%%", percent);
  return buf;
}

std::string Bar(double share, int cells) {
  const int filled = static_cast<int>(std::clamp(share, 0.0, 1.0) * cells);
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(cells - filled), '-') + "]";
}

}  // namespace

std::optional<double> SecondsLeft(const ProgressView& view, double elapsedSeconds) {
  return mv::SecondsLeft(view.requestsDone, view.requestsAhead, elapsedSeconds);
}

std::string ComposeProgressLine(const ProgressView& view, double elapsedSeconds, int columns) {
  const int avail = columns - 1;
  if (avail <= 0)
    return {};
  const std::string percent = Percent(view.share);
  const std::optional<double> secondsLeft = SecondsLeft(view, elapsedSeconds);
  const std::string left =
      Fill(Tr("{1} left"), {secondsLeft ? FormatTimeLeft(*secondsLeft) : std::string("--:--")});
  int room = avail - DisplayWidth(percent) - 1 - DisplayWidth(left);
  if (room < 0)
    return FitToWidth(percent + " " + left, avail);

  // The bar keeps one length for a terminal width, so it does not jump as labels change; it
  // goes before the count and a few columns of the label would have to.
  const std::string label = PrintableText(view.label);
  const std::string count =
      std::to_string(view.handled) + "/" + std::to_string(view.reported) + "件";
  const int countColumns = label.empty() ? 0 : 1 + DisplayWidth(count);
  const int labelWant = label.empty() ? 0 : DisplayWidth(label) + 3;  // label + " : "
  const int labelMin = std::min(labelWant, kLabelMinColumns + 3);
  const int barCells = std::clamp(avail / 4, kBarMinCells, kBarMaxCells);
  const int barColumns = barCells + 3;  // " [" + cells + "]"

  std::string line = percent;
  if (room >= barColumns + countColumns + labelMin) {
    line += " " + Bar(view.share, barCells);
    room -= barColumns;
  }
  line += " " + left;
  if (countColumns > 0 && room >= countColumns) {
    room -= countColumns;
    const int labelColumns = std::min(room, labelWant);
    line += " ";
    if (labelColumns >= 3 + 2)  // at least one character and the ellipsis
      line += FitToWidth(label, labelColumns - 3) + " : ";
    line += count;
  }
  return line;
}

}  // namespace mv::cli
