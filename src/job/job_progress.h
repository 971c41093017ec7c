// How far a job has come, for the progress line: the work done and ahead, counted in requests,
// and the share done, which never goes backwards.
//
// A city costs its list step (its list request(s) and their pauses) plus one office step per
// office that can be read from its first list page (the only page read). That number is known
// once the city's list page is read. For a city not read yet it is estimated from the cities of
// its kind read so far (ward, city, town, village: what its name ends with), leaning on what
// the kinds usually hold against each other while few of them have been read: a prefecture's
// cities come before its towns, so the mean of the first cities would say far too much of the
// towns after them. What a list step costs against an office step is learned from the time the
// steps so far took (at first: its requests against one); the work done and ahead are told in
// office steps. A city an earlier job read is expected to hand over what it handed over then
// (city_count_memory.h), so a repeated job is estimated from its start. Each piece of work done
// moves the share by its part of the work then ahead, so a better estimate changes the speed of
// the share from then on, never the share already shown.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace mv {

// What a city's name (UTF-8) says of its size.
enum class CityKind { kWard, kCity, kTown, kVillage, kOther };
CityKind CityKindOfName(std::string_view name);

// A city of a job's plan: its kind and, when an earlier job read it, the offices it handed over.
struct PlannedCity {
  CityKind kind = CityKind::kOther;
  std::optional<int> remembered;
};

class JobProgress {
 public:
  // A job over these cities, in the order they are crawled, each costing `listRequests` before
  // its offices; `doneBefore` is the share an earlier run of the job already did (a resumed
  // job), where the share starts.
  void Begin(const std::vector<PlannedCity>& cities, int listRequests, double doneBefore = 0);
  void Begin(const std::vector<CityKind>& cities, int listRequests, double doneBefore = 0);
  // The same for `cities` cities of which nothing is known.
  void Begin(int cities, int listRequests, double doneBefore = 0);
  // The current city's list page has been read: `readable` offices will be handled from it.
  void ListRead(int readable);
  // One office of the current city has been handled.
  void OfficeHandled();
  // The current city is done (also when fewer offices were handled than expected).
  void CityFinished();
  // The job has ended: whatever was left is no longer ahead.
  void Complete();

  // The steps since the last call took until `seconds` (since the job started): learns what a
  // list step costs against an office step.
  void TimeReached(double seconds);

  bool ListReadForCity() const { return listRead_; }
  // The city being crawled (or the next one), counted in the plan from 0.
  std::size_t CurrentCity() const { return current_; }
  // What a list step costs, in office steps.
  double ListCost() const { return listCost_; }
  // The offices a city of `kind` not read yet is expected to hand over.
  double ExpectedOffices(CityKind kind) const;
  double Share() const { return share_; }
  double RequestsDone() const { return done_; }
  double RequestsAhead() const;

 private:
  static constexpr std::size_t kKinds = 5;

  void Advance(double requests);
  CityKind CurrentKind() const;

  // Fits the time of the steps to (list steps, office steps) by least squares.
  void Learn(double lists, double offices, double seconds);

  std::vector<PlannedCity> cities_;  // the job's cities in crawl order
  std::size_t current_ = 0;          // the city being crawled, or the next one
  // Cities not read yet (the current one included) whose offices are not remembered, by kind;
  // those that are: how many, and their offices.
  std::array<int, kKinds> unread_{};
  int rememberedUnread_ = 0;
  double rememberedAhead_ = 0;
  std::array<int, kKinds> read_{};          // cities whose list page has been read, by kind
  std::array<long, kKinds> readOffices_{};  // their readable offices
  double readWeight_ = 0;                   // the usual weights of the kinds of the cities read

  int listRequests_ = 1;
  double listCost_ = 1;                           // a list step in office steps
  double pendingLists_ = 0, pendingOffices_ = 0;  // steps since the last TimeReached
  double lastSeconds_ = 0;
  double sLL_ = 0, sLO_ = 0, sOO_ = 0, sLT_ = 0, sOT_ = 0;  // the fit's sums
  bool listRead_ = false;  // the current city's list page has been read
  int officesLeft_ = 0;    // the current city's offices not handled yet
  int citiesRead_ = 0;     // cities whose list page has been read
  long officesSeen_ = 0;   // their readable offices
  double done_ = 0;        // requests done
  double share_ = 0;       // 0..1
};

}  // namespace mv
