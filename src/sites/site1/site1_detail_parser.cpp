#include "sites/site1/site1_detail_parser.h"

#include "sites/site1/page_line.h"
#include "sites/site1/site1_address.h"
#include "text/text_helpers.h"

namespace mv {

namespace {

using Lines = PageViews;

bool StopRequested(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load();
}

enum class DetailField {
  kCompanyName,
  kAddress,
  kContact,
  kAccess,
  kBusinessHours,
  kHolidays,
  kRepresentative,
  kAssociations,
  kLicence,
  kPropertyTypes,
};

struct DetailLabel {
  SjisText text;
  DetailField field;
};

// The labels of the detail page, in the order they are compared.
const std::vector<DetailLabel>& DetailLabels() {
  static const std::vector<DetailLabel> labels = {
      {Sjis("商号"), DetailField::kCompanyName},
      {Sjis("住所"), DetailField::kAddress},
      {Sjis("連絡先"), DetailField::kContact},
      {Sjis("交通"), DetailField::kAccess},
      {Sjis("営業時間"), DetailField::kBusinessHours},
      {Sjis("定休日"), DetailField::kHolidays},
      {Sjis("代表者"), DetailField::kRepresentative},
      {Sjis("所属団体名"), DetailField::kAssociations},
      {Sjis("免許番号"), DetailField::kLicence},
      {Sjis("主な取扱物件"), DetailField::kPropertyTypes},
  };
  return labels;
}

const SjisText& FullWidthSpace() {
  static const SjisText space = Sjis("　");
  return space;
}

const SjisText& ListSeparator() {
  static const SjisText separator = Sjis("、");
  return separator;
}

SjisText NbspToSpace(const SjisText& text) {
  return SjisReplaceAll(SjisReplaceAll(text, "&nbsp;", " "), "&nbsp", " ");
}

// The contact value: telephone and fax separated by a "<br>" and marked "[TEL]" and "[FAX]".
// A value that is not split goes to the telephone when it mentions "TEL", else to the fax.
void TakeContact(std::string_view valueLine, OfficeRecord& record) {
  const SjisText text = SjisTrim(StripTags(SjisReplaceAll(RawLine(valueLine), "<br>", "|")));
  const std::size_t bar = SjisFind(text, "|");
  if (bar > 0) {
    record[kColTel] =
        SjisTrim(SjisRemoveAll(SjisCopy(text, 1, static_cast<long>(bar) - 1), "[TEL]"));
    record[kColFax] = SjisTrim(SjisRemoveAll(
        SjisCopy(text, static_cast<long>(bar) + 1, static_cast<long>(text.size())), "[FAX]"));
  } else if (SjisContains(text, "TEL")) {
    record[kColTel] = SjisTrim(SjisRemoveAll(SjisRemoveAll(text, "[TEL]"), "|"));
  } else {
    record[kColFax] = SjisTrim(SjisRemoveAll(SjisRemoveAll(text, "[FAX]"), "|"));
  }
}

// Sets the column of `field` from the value line.
void TakeField(DetailField field, std::string_view valueLine, OfficeRecord& record) {
  switch (field) {
    case DetailField::kCompanyName:
      record[kColCompanyName] = NormalizeCompanyName(CleanLine(valueLine));
      break;
    case DetailField::kAddress:
      TakeSite1Address(valueLine, record);
      break;
    case DetailField::kContact:
      TakeContact(valueLine, record);
      break;
    case DetailField::kAccess:
      record[kColAccess] = NbspToSpace(CleanLine(valueLine));
      break;
    case DetailField::kBusinessHours:
      record[kColBusinessHours] = CleanLine(valueLine);
      break;
    case DetailField::kHolidays:
      record[kColHolidays] =
          SjisTrim(SjisReplaceAll(NbspToSpace(CleanLine(valueLine)), FullWidthSpace(), " "));
      break;
    case DetailField::kRepresentative:
      record[kColRepresentative] =
          SjisTrim(SjisReplaceAll(CleanLine(valueLine), FullWidthSpace(), " "));
      break;
    case DetailField::kAssociations:
      record[kColAssociations] =
          SjisTrim(StripTags(SjisReplaceAll(RawLine(valueLine), "<br>", ListSeparator())));
      break;
    case DetailField::kLicence:
      record[kColLicence] = CleanLine(valueLine);
      break;
    case DetailField::kPropertyTypes:
      record[kColPropertyTypes] =
          SjisTrim(StripTags(SjisReplaceAll(RawLine(valueLine), "</span> ", ListSeparator())));
      break;
  }
}

// The services block that starts at line `first`: one item on the line after each "<sp" line,
// until a "<di" line marked " mb-", at most 99 lines on, never the page's last line.
SjisText ReadServices(Lines lines, std::size_t first, const std::atomic<bool>* stop) {
  SjisText services;
  const std::size_t count = lines.size();
  for (std::size_t j = 1; j < 100 && !StopRequested(stop) && first + j + 1 < count; ++j) {
    const std::string_view line = SjisTrimView(lines[first + j]);
    if (line.empty() || line[0] != '<') {
      // no marker
    } else if (StartsWithMarker(line, "<di")) {
      if (SjisContains(line, " mb-"))
        break;
    } else if (StartsWithMarker(line, "<sp")) {
      const SjisText item = CleanLine(lines[first + j + 1]);
      if (!item.empty())
        AppendListItem(services, item);
    }
  }
  return SjisTrim(services);
}

// The office's web site on the line before the "ホームページ" icon: the text between the first
// two single quotes. Column 16 stays as it was when the quotes are missing.
void TakeHomepage(std::string_view linkLine, OfficeRecord& record) {
  const SjisText link = RawLine(linkLine);
  const std::size_t open = SjisFind(link, "'");
  if (open == 0)
    return;
  const SjisText rest = SjisCopy(link, static_cast<long>(open) + 1, static_cast<long>(link.size()));
  const std::size_t close = SjisFind(rest, "'");
  if (close == 0)
    return;
  record[kColHomepage] = SjisCopy(rest, 1, static_cast<long>(close) - 1);
}

}  // namespace

std::string Site1DetailUrl(const std::string& origin, const SjisText& officeCode) {
  return origin + "/search/velkan/agent/" + officeCode;
}

OfficeRecord ParseSite1DetailLines(Lines lines, const SjisText& officeCode,
                                   const std::string& detailUrl, const std::atomic<bool>* stop) {
  static const SjisText kHomepage = Sjis("ホームページ");
  OfficeRecord record;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Every marker begins with "<": other lines are passed over without a comparison.
    const std::string_view line = SjisTrimView(lines[i]);
    bool lastField = false;
    if (line.empty() || line[0] != '<') {
      // no marker
    } else if (StartsWithMarker(line, "<di")) {
      if (SjisContains(line, "ext-content rounded-2")) {
        record[kColServices] = ReadServices(lines, i, stop);
      }
    } else if (StartsWithMarker(line, "<i ")) {
      if (i >= 1 && SjisContains(RawLine(line), kHomepage))
        TakeHomepage(lines[i - 1], record);
    } else if (StartsWithMarker(line, "<p ")) {
      if (SjisContains(line, "text-blue")) {
        record[kColIntroduction] = CleanLine(line);
      } else if (SjisContains(line, "detail-item") && i + 1 < lines.size()) {
        const SjisText label = CleanLine(line);
        for (const DetailLabel& known : DetailLabels()) {
          if (label == known.text) {
            TakeField(known.field, lines[i + 1], record);
            // "主な取扱物件" is the page's last labelled field.
            lastField = known.field == DetailField::kPropertyTypes;
            break;
          }
        }
      }
    }
    if (lastField || StopRequested(stop))
      break;
  }
  record[kColCompanyCode] = officeCode;
  record[kColDetailUrl] = detailUrl;
  return record;
}

}  // namespace mv
