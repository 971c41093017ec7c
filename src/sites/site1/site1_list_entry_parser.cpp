/*
 * Reads one office from its block on site 1's result list. The walk starts after the entry's own
 * line and compares each "<p " line marked room-detail-title against the entry labels. The
 * matching value on the next line is stored, and the address goes through TakeSite1Address. An
 * "agent-name" div gives the company name. The next entry or the footer ends the walk. The stop
 * flag is checked after every line.
 */
#include "sites/site1/site1_list_entry_parser.h"

#include "sites/site1/page_line.h"
#include "sites/site1/site1_address.h"

namespace mv {

namespace {

bool StopRequested(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load();
}

// The column a label's value line is written to.
struct EntryLabel {
  SjisText text;
  int column;  // kColAddress stands for the postal code and address pair
};

// The labels of a list entry, in the order they are compared.
const std::vector<EntryLabel>& EntryLabels() {
  // "TEL" is plain ASCII, so it needs no Shift-JIS conversion.
  static const std::vector<EntryLabel> labels = {
      {Sjis("住所"), kColAddress},    {"TEL", kColTel},
      {Sjis("交通"), kColAccess},     {Sjis("営業時間"), kColBusinessHours},
      {Sjis("定休日"), kColHolidays}, {Sjis("免許番号"), kColLicence},
  };
  return labels;
}

}  // namespace

OfficeRecord ParseSite1ListEntryLines(PageViews lines, int firstLine, const std::string& url,
                                      const std::atomic<bool>* stop) {
  static const SjisText kNoCode = Sjis("－");
  OfficeRecord record;
  const std::size_t start = firstLine < 0 ? 0 : static_cast<std::size_t>(firstLine) + 1;
  for (std::size_t k = start; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    // Lines are compared untrimmed here, unlike in the detail parser.
    if (StartsWithMarker(line, "<p ")) {
      if (SjisContains(line, "room-detail-title") && k + 1 < lines.size()) {
        const SjisText label = CleanLine(line);
        for (const EntryLabel& known : EntryLabels()) {
          if (label == known.text) {
            if (known.column == kColAddress) {
              TakeSite1Address(lines[k + 1], record);
            } else {
              record[known.column] = CleanLine(lines[k + 1]);
            }
            break;
          }
        }
      }
    } else if (StartsWithMarker(line, "<di")) {
      if (SjisContains(line, "agent-name")) {
        record[kColCompanyName] = NormalizeCompanyName(CleanLine(line));
      } else if (SjisContains(line, "search-result-box") || SjisContains(line, "search-footer")) {
        break;  // the next entry or the list's footer
      }
    }
    if (StopRequested(stop))
      break;
  }
  // Both columns are set after the walk, so a stopped walk still returns them.
  record[kColCompanyCode] = kNoCode;
  record[kColDetailUrl] = url;
  return record;
}

}  // namespace mv
