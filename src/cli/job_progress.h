// How far a job has come, for the progress line: the work done and ahead, counted in requests,
// and the share done, which never goes backwards.
//
// A city costs its list step (its list request(s) and their pauses) plus one office step per
// office that can be read from its first list page (the only page read). That number is known
// once the city's list page is read; for the cities not read yet it is estimated as the mean over
// the cities read so far. What a list step costs against an office step is learned from the time
// the steps so far took (at first: its requests against one); the work done and ahead are told
// in office steps. Each piece of work done moves the share by its part of the work then ahead, so
// a better estimate changes the speed of the share from then on, never the share already shown.
#pragma once

namespace mv::cli {

class JobProgress {
 public:
  // A job over `cities` cities, each costing `listRequests` before its offices; `doneBefore` is
  // the share an earlier run of the job already did (a resumed job), where the share starts.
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
  // What a list step costs, in office steps.
  double ListCost() const { return listCost_; }
  double Share() const { return share_; }
  double RequestsDone() const { return done_; }
  double RequestsAhead() const;

 private:
  void Advance(double requests);
  double MeanOffices() const;

  // Fits the time of the steps to (list steps, office steps) by least squares.
  void Learn(double lists, double offices, double seconds);

  int listRequests_ = 1;
  double listCost_ = 1;                           // a list step in office steps
  double pendingLists_ = 0, pendingOffices_ = 0;  // steps since the last TimeReached
  double lastSeconds_ = 0;
  double sLL_ = 0, sLO_ = 0, sOO_ = 0, sLT_ = 0, sOT_ = 0;  // the fit's sums
  int citiesLeft_ = 0;                                      // the current city included
  bool listRead_ = false;  // the current city's list page has been read
  int officesLeft_ = 0;    // the current city's offices not handled yet
  int citiesRead_ = 0;     // cities whose list page has been read
  long officesSeen_ = 0;   // their readable offices
  double done_ = 0;        // requests done
  double share_ = 0;       // 0..1
};

}  // namespace mv::cli
