#include "cli/job_progress.h"

#include <algorithm>

namespace mv::cli {

void JobProgress::Begin(int cities, int listRequests, double doneBefore) {
  *this = JobProgress();
  citiesLeft_ = std::max(cities, 0);
  listRequests_ = std::max(listRequests, 1);
  listCost_ = listRequests_;
  share_ = std::clamp(doneBefore, 0.0, 1.0);
}

double JobProgress::MeanOffices() const {
  return citiesRead_ > 0 ? static_cast<double>(officesSeen_) / citiesRead_ : 0.0;
}

double JobProgress::RequestsAhead() const {
  const int unread = std::max(citiesLeft_ - (listRead_ ? 1 : 0), 0);
  return officesLeft_ + unread * (listCost_ + MeanOffices());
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
  ++pendingLists_;
  Advance(listCost_);
}

void JobProgress::OfficeHandled() {
  if (!listRead_)
    ListRead(0);
  officesLeft_ = std::max(officesLeft_ - 1, 0);
  ++pendingOffices_;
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

void JobProgress::TimeReached(double seconds) {
  if (pendingLists_ + pendingOffices_ > 0 && seconds > lastSeconds_)
    Learn(pendingLists_, pendingOffices_, seconds - lastSeconds_);
  pendingLists_ = pendingOffices_ = 0;
  lastSeconds_ = std::max(seconds, lastSeconds_);
}

void JobProgress::Learn(double lists, double offices, double seconds) {
  sLL_ += lists * lists;
  sLO_ += lists * offices;
  sOO_ += offices * offices;
  sLT_ += lists * seconds;
  sOT_ += offices * seconds;
  // seconds = perList * lists + perOffice * offices, fitted once steps of both kinds were timed
  // apart from each other; a fit that makes either cost nothing or negative is no fit.
  const double det = sLL_ * sOO_ - sLO_ * sLO_;
  if (det <= 1e-9 * std::max(sLL_ * sOO_, 1.0))
    return;
  const double perList = (sLT_ * sOO_ - sOT_ * sLO_) / det;
  const double perOffice = (sOT_ * sLL_ - sLT_ * sLO_) / det;
  if (perList <= 0 || perOffice <= 0)
    return;
  // The work done so far is restated in the new unit, so the rate of the time left follows.
  const double oldCost = listCost_;
  listCost_ = perList / perOffice;
  done_ += (listCost_ - oldCost) * citiesRead_;
}

void JobProgress::Complete() {
  citiesLeft_ = 0;
  listRead_ = false;
  officesLeft_ = 0;
  share_ = 1.0;
}

}  // namespace mv::cli
