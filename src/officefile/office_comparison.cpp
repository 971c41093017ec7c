#include "officefile/office_comparison.h"

#include <deque>
#include <map>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>

namespace mv {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// A list entry of site 1 has no detail page: its code is written as "－" and its URL is the
// list page it was found on.
bool IsListEntry(const OfficeList& list, std::size_t office) {
  std::string scratch;
  return list.Utf8Value(office, kColCompanyCode, scratch) == "－" ||
         list.Stored(office, kColDetailUrl).empty();
}

// Whether a column holds the same text in two offices. Values held alike are compared as they
// are held; Shift-JIS values of different bytes are compared once decoded, since two codes of
// the code page can stand for one character.
bool SameValue(const OfficeList& older, std::size_t o, const OfficeList& newer, std::size_t n,
               int column) {
  if (older.shiftJis() == newer.shiftJis()) {
    if (older.Stored(o, column) == newer.Stored(n, column))
      return true;
    if (!older.shiftJis())
      return false;
  }
  std::string olderScratch, newerScratch;
  return older.Utf8Value(o, column, olderScratch) == newer.Utf8Value(n, column, newerScratch);
}

// The columns in which two offices differ. The detail page URL is compared without its origin;
// for a list entry it is the list page the entry was found on, which says nothing about the
// office, and is not compared.
std::uint32_t ChangedColumns(const OfficeList& older, std::size_t o, const OfficeList& newer,
                             std::size_t n) {
  std::uint32_t columns = 0;
  for (int c = 0; c < kColDetailUrl; ++c) {
    if (!SameValue(older, o, newer, n, c))
      columns |= 1u << c;
  }
  if (!IsListEntry(newer, n)) {
    std::string olderScratch, newerScratch;
    if (UrlPathOf(older.Utf8Value(o, kColDetailUrl, olderScratch)) !=
        UrlPathOf(newer.Utf8Value(n, kColDetailUrl, newerScratch)))
      columns |= 1u << kColDetailUrl;
  }
  return columns;
}

std::vector<std::uint32_t> AreasOf(const OfficeList& list, const OfficeAreaFinder& areas) {
  std::vector<std::uint32_t> out(list.size());
  std::string scratch;
  for (std::size_t i = 0; i < list.size(); ++i)
    out[i] = areas.AreaOf(list.Utf8Value(i, kColAddress, scratch));
  return out;
}

// Each office's identity: a view of its detail page's path in the list, or of a text kept in
// `kept`: a list entry's name and address joined, or a path decoded from Shift-JIS.
std::vector<std::string_view> IdentitiesOf(const OfficeList& list, std::deque<std::string>& kept) {
  std::vector<std::string_view> out(list.size());
  std::string scratch;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (IsListEntry(list, i)) {
      kept.push_back(IdentityOf(list, i));
      out[i] = kept.back();
      continue;
    }
    const std::string_view url = list.Utf8Value(i, kColDetailUrl, scratch);
    if (url.data() == scratch.data()) {
      kept.push_back(std::string(UrlPathOf(url)));
      out[i] = kept.back();
    } else {
      out[i] = UrlPathOf(url);
    }
  }
  return out;
}

}  // namespace

std::size_t OfficeComparison::Count(OfficeChange change) const {
  switch (change) {
    case OfficeChange::kNew:
      return added.size();
    case OfficeChange::kGone:
      return gone.size();
    case OfficeChange::kChanged:
      return changed.size();
    case OfficeChange::kSame:
      return unchanged;
  }
  return 0;
}

bool SameSite(const OfficeList& older, const OfficeList& newer) {
  return older.site() == 0 || newer.site() == 0 || older.site() == newer.site();
}

std::string IdentityOf(const OfficeList& list, std::size_t office) {
  if (IsListEntry(list, office))
    return list.Value(office, kColCompanyName) + ' ' + list.Value(office, kColAddress);
  return std::string(UrlPathOf(list.Value(office, kColDetailUrl)));
}

OfficeComparison CompareOfficeLists(const OfficeList& older, const OfficeList& newer,
                                    const OfficeAreaFinder& areaFinder) {
  OfficeComparison out;
  std::deque<std::string> kept;
  const std::vector<std::string_view> olderIds = IdentitiesOf(older, kept),
                                      newerIds = IdentitiesOf(newer, kept);
  const std::vector<std::uint32_t> olderAreas = AreasOf(older, areaFinder);
  const std::vector<std::uint32_t> newerAreas = AreasOf(newer, areaFinder);

  // Each identity with its offices in both files: the older ones are chained in file order,
  // and each newer office takes the next older one of its identity still unmatched.
  struct Holders {
    std::uint32_t olderFirst = kNone;  // the first older office of the identity
    std::uint32_t newerFirst = kNone;  // the first newer office of the identity
    std::uint32_t nextOlder = kNone;   // the older office the next newer one is compared with
  };
  // Its entries come from one arena, freed at once.
  std::pmr::monotonic_buffer_resource arena;
  std::pmr::unordered_map<std::string_view, Holders> byIdentity(&arena);
  byIdentity.reserve(older.size() + newer.size());
  std::vector<std::uint32_t> olderNextSame(older.size(), kNone);
  {
    std::vector<std::uint32_t> lastSame(older.size(), kNone);  // by the identity's first office
    for (std::uint32_t i = 0; i < older.size(); ++i) {
      const auto [at, added] = byIdentity.emplace(olderIds[i], Holders{i, kNone, i});
      if (added)
        continue;
      const std::uint32_t first = at->second.olderFirst;
      std::uint32_t& tail = lastSame[first];
      olderNextSame[tail == kNone ? first : tail] = i;
      tail = i;
      out.duplicates.push_back({false, older.Row(first), older.Row(i), std::string(olderIds[i])});
    }
  }
  std::vector<std::uint32_t> newerMatch(newer.size(), kNone);
  std::vector<bool> olderMatched(older.size(), false);
  for (std::uint32_t n = 0; n < newer.size(); ++n) {
    Holders& holders = byIdentity.emplace(newerIds[n], Holders{}).first->second;
    if (holders.newerFirst == kNone) {
      holders.newerFirst = n;
    } else {
      out.duplicates.push_back(
          {true, newer.Row(holders.newerFirst), newer.Row(n), std::string(newerIds[n])});
    }
    const std::uint32_t o = holders.nextOlder;
    if (o != kNone) {
      newerMatch[n] = o;
      olderMatched[o] = true;
      holders.nextOlder = olderNextSame[o];
    }
  }

  // The areas each file holds; an office of an area the other file does not hold is not
  // compared (its city was not read, so it is neither new nor gone).
  std::map<std::uint32_t, AreaCounts> areas;
  std::unordered_set<std::uint32_t> olderHolds(olderAreas.begin(), olderAreas.end());
  std::unordered_set<std::uint32_t> newerHolds(newerAreas.begin(), newerAreas.end());
  for (std::uint32_t o = 0; o < older.size(); ++o) {
    AreaCounts& area = areas[olderAreas[o]];
    ++area.olderOffices;
    if (olderMatched[o] || (olderAreas[o] != 0 && !newerHolds.count(olderAreas[o])))
      continue;
    out.gone.push_back(o);
    ++area.counts[static_cast<int>(OfficeChange::kGone)];
  }
  for (std::uint32_t n = 0; n < newer.size(); ++n) {
    AreaCounts& area = areas[newerAreas[n]];
    ++area.newerOffices;
    OfficeChange change;
    if (newerMatch[n] != kNone) {
      const std::uint32_t columns = ChangedColumns(older, newerMatch[n], newer, n);
      if (columns != 0) {
        out.changed.push_back({newerMatch[n], n, columns});
        change = OfficeChange::kChanged;
      } else {
        ++out.unchanged;
        change = OfficeChange::kSame;
      }
    } else if (newerAreas[n] != 0 && !olderHolds.count(newerAreas[n])) {
      continue;
    } else {
      out.added.push_back(n);
      change = OfficeChange::kNew;
    }
    ++area.counts[static_cast<int>(change)];
  }
  for (auto& [number, counts] : areas) {
    counts.area = number;
    out.areas.push_back(counts);
  }
  return out;
}

}  // namespace mv
