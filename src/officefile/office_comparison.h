// Comparing two office files of one site: offices matched by identity and sorted into new,
// gone, changed (with the columns that differ) and unchanged, over the areas both files hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "officefile/office_area.h"
#include "officefile/office_list.h"

namespace mv {

enum class OfficeChange { kNew = 0, kGone, kChanged, kSame };
inline constexpr int kOfficeChangeCount = 4;

struct ChangedOffice {
  std::uint32_t older = 0, newer = 0;  // the office in each list
  std::uint32_t columns = 0;           // bit c set: column c differs
};

struct AreaCounts {
  std::uint32_t area = 0;  // OfficeAreaFinder's number; 0 for offices of no known area
  std::size_t olderOffices = 0, newerOffices = 0;
  std::size_t counts[kOfficeChangeCount] = {};
};

// Two offices of one file with the same identity. They are not merged: the n-th of them is
// compared with the n-th of the same identity in the other file.
struct DuplicateIdentity {
  bool newer = false;    // of the newer file (else of the older)
  long firstRow = 0;     // the rows (as a spreadsheet shows the file) of the first office
  long row = 0;          // and of this one
  std::string identity;  // the detail page's path, or 会社名 + " " + 住所
};

struct OfficeComparison {
  std::vector<std::uint32_t> added;    // offices of the newer list only, in its order
  std::vector<std::uint32_t> gone;     // offices of the older list only, in its order
  std::vector<ChangedOffice> changed;  // in the newer list's order
  std::size_t unchanged = 0;
  // Every area of either file, in area order; those only one file holds are not compared:
  // their offices are neither new nor gone.
  std::vector<AreaCounts> areas;
  std::vector<DuplicateIdentity> duplicates;

  std::size_t Count(OfficeChange change) const;
};

// Whether both files' offices come from one site (a file that tells no site goes with any).
bool SameSite(const OfficeList& older, const OfficeList& newer);

// What tells an office from the others of its site: the path of its detail page, or, for a
// list entry without one, its name and address.
std::string IdentityOf(const OfficeList& list, std::size_t office);

OfficeComparison CompareOfficeLists(const OfficeList& older, const OfficeList& newer,
                                    const OfficeAreaFinder& areas);

}  // namespace mv
