#include "job/job_progress.h"

#include <algorithm>

namespace mv {

namespace {

// What a kind of place usually holds against a city: the country's towns have about a tenth of
// a city's people, its villages about a thirtieth, and wards (the capital's above all) more than
// most cities. Only the first estimates lean on these; what was read soon outweighs them.
constexpr std::array<double, 5> kUsualWeight = {2.0, 1.0, 0.15, 0.05, 1.0};

std::size_t KindIndex(CityKind kind) {
  return static_cast<std::size_t>(kind);
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

CityKind CityKindOfName(std::string_view name) {
  if (EndsWith(name, "区"))
    return CityKind::kWard;
  if (EndsWith(name, "市"))
    return CityKind::kCity;
  if (EndsWith(name, "町"))
    return CityKind::kTown;
  if (EndsWith(name, "村"))
    return CityKind::kVillage;
  return CityKind::kOther;
}

void JobProgress::Begin(const std::vector<PlannedCity>& cities, int listRequests,
                        double doneBefore) {
  *this = JobProgress();
  cities_ = cities;
  for (const PlannedCity& city : cities_) {
    if (city.remembered) {
      ++rememberedUnread_;
      rememberedAhead_ += std::max(*city.remembered, 0);
    } else {
      ++unread_[KindIndex(city.kind)];
    }
  }
  listRequests_ = std::max(listRequests, 1);
  listCost_ = listRequests_;
  share_ = std::clamp(doneBefore, 0.0, 1.0);
}

void JobProgress::Begin(const std::vector<CityKind>& cities, int listRequests, double doneBefore) {
  std::vector<PlannedCity> planned;
  planned.reserve(cities.size());
  for (CityKind kind : cities)
    planned.push_back(PlannedCity{kind, std::nullopt});
  Begin(planned, listRequests, doneBefore);
}

void JobProgress::Begin(int cities, int listRequests, double doneBefore) {
  Begin(std::vector<CityKind>(static_cast<std::size_t>(std::max(cities, 0)), CityKind::kOther),
        listRequests, doneBefore);
}

CityKind JobProgress::CurrentKind() const {
  return current_ < cities_.size() ? cities_[current_].kind : CityKind::kOther;
}

double JobProgress::ExpectedOffices(CityKind kind) const {
  if (citiesRead_ == 0 || readWeight_ <= 0)
    return 0.0;
  // The kind's mean, drawn towards what its usual weight says of the cities read so far as if
  // that were one more city of the kind read: with one kind only, exactly the mean.
  const std::size_t k = KindIndex(kind);
  const double usual = kUsualWeight[k] * static_cast<double>(officesSeen_) / readWeight_;
  return (static_cast<double>(readOffices_[k]) + usual) / (read_[k] + 1);
}

double JobProgress::RequestsAhead() const {
  double ahead = officesLeft_ + rememberedUnread_ * listCost_ + rememberedAhead_;
  for (std::size_t k = 0; k < kKinds; ++k) {
    if (unread_[k] > 0)
      ahead += unread_[k] * (listCost_ + ExpectedOffices(static_cast<CityKind>(k)));
  }
  return ahead;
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
  const std::size_t k = KindIndex(CurrentKind());
  if (current_ < cities_.size() && cities_[current_].remembered) {
    --rememberedUnread_;
    rememberedAhead_ = std::max(rememberedAhead_ - std::max(*cities_[current_].remembered, 0), 0.0);
  } else if (current_ < cities_.size() && unread_[k] > 0) {
    --unread_[k];
  }
  ++read_[k];
  readOffices_[k] += officesLeft_;
  readWeight_ += kUsualWeight[k];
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
  ++current_;
  if (current_ >= cities_.size())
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
  unread_.fill(0);
  rememberedUnread_ = 0;
  rememberedAhead_ = 0;
  current_ = cities_.size();
  listRead_ = false;
  officesLeft_ = 0;
  share_ = 1.0;
}

}  // namespace mv
