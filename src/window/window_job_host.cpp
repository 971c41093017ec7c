#include "window/window_job_host.h"

#include "window/main_window.h"

namespace mv::window {

AreaDb& WindowJobHost::Database() {
  return window_.Database();
}

void WindowJobHost::ProgressInit(CrawlJob&, int maximum) {
  window_.JobProgressInit(id_, maximum);
}

void WindowJobHost::ProgressStep(CrawlJob&) {
  window_.JobProgressStep(id_);
}

void WindowJobHost::ProgressText(CrawlJob&, const SjisText& text) {
  window_.JobProgressText(id_, text);
}

void WindowJobHost::CityFinished(CrawlJob&) {
  window_.JobCityFinished(id_);
}

void WindowJobHost::Finish(CrawlJob&) {
  window_.JobFinished(id_);
}

}  // namespace mv::window
