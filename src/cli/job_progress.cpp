#include "cli/job_progress.h"

#include <algorithm>

namespace mv::cli {

void JobProgress::Begin(int cities, int listRequests, double doneBefore) {
  *this = JobProgress();
  citiesLeft_ = std::max(cities, 0);
  listRequests_ = std::max(listRequests, 1);
  share_ = std::clamp(doneBefore, 0.0, 1.0);
}

double JobProgress::MeanOffices() const {
  return citiesRead_ > 0 ? static_cast<double>(officesSeen_) / citiesRead_ : 0.0;
}

double JobProgress::RequestsAhead() const {
  const int unread = std::max(citiesLeft_ - (listRead_ ? 1 : 0), 0);
  return officesLeft_ + unread * (listRequests_ + MeanOffices());
}

void JobProgress::Advance(double requests) {
  done_ += requests;
  const double ahead = RequestsAhead();
  if (requests + ahead > 0)
    share_ += (1.0 - share_) * requests / (requests + ahead);
  share_ = std::min(share_, 1.0);
}

void JobProgress::ListRead(int readable) {
  if (listRead_)
    return;
  listRead_ = true;
  officesLeft_ = std::max(readable, 0);
  ++citiesRead_;
  officesSeen_ += officesLeft_;
  Advance(listRequests_);
}

void JobProgress::OfficeHandled() {
  if (!listRead_)
    ListRead(0);
  officesLeft_ = std::max(officesLeft_ - 1, 0);
  Advance(1);
}

void JobProgress::CityFinished() {
  if (!listRead_)
    ListRead(0);
  listRead_ = false;
  officesLeft_ = 0;
  citiesLeft_ = std::max(citiesLeft_ - 1, 0);
  if (citiesLeft_ == 0)
    share_ = 1.0;
}

void JobProgress::Complete() {
  citiesLeft_ = 0;
  listRead_ = false;
  officesLeft_ = 0;
  share_ = 1.0;
}

}  // namespace mv::cli
