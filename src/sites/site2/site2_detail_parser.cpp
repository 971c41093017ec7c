#include "sites/site2/site2_detail_parser.h"

#include <optional>

#include "net/site_origin.h"
#include "sites/site2/page_tokens.h"
#include "text/text_helpers.h"

namespace mv {

namespace {

// The page's texts, converted once.
struct Site2Texts {
  SjisText notFound = Sjis("見つかりません");
  SjisText deletedOffice = Sjis("（事業所削除済み）");
  SjisText homepage = Sjis("ホームページ");
  SjisText rowCompany = Sjis("商号");
  SjisText rowAddress = Sjis("住所");
  SjisText rowTelFax = Sjis("電話 / FAX");
  SjisText rowRepresentative = Sjis("代表者");
  SjisText rowLicence = Sjis("免許番号");
  SjisText rowAssociation = Sjis("所属団体名");
  SjisText rowGuarantee = Sjis("保証協会");
  SjisText rowFairTrade = Sjis("公正取引協議会");
  SjisText rowPropertyTypes = Sjis("主な取り扱い物件");
  SjisText paraHours = Sjis("営業時間");
  SjisText paraHolidays = Sjis("定休日");
  SjisText paraAccess = Sjis("アクセス");
  SjisText fullWidthSpace = Sjis("　");
  SjisText telPrefix = Sjis("TEL：");
  SjisText faxPrefix = Sjis("FAX：");
  SjisText waveDash = Sjis("～");
  SjisText emptyHours = Sjis(":～:");
};

const Site2Texts& Texts() {
  static const Site2Texts texts;
  return texts;
}

// Trimmed, with every `tag` removed, trimmed again: the text of a cell or block.
SjisText CellText(std::string_view token, std::string_view tag) {
  return SjisTrim(SjisRemoveAll(SjisTrimView(token), tag));
}

// The text before the first "<" of `value`; nothing when `value` holds no "<", which leaves the
// column concerned unchanged.
std::optional<SjisText> TextBeforeTag(const SjisText& value) {
  const std::size_t lt = SjisFind(value, "<");
  if (lt == 0)
    return std::nullopt;
  return SjisCopy(value, 1, static_cast<long>(lt) - 1);
}

// Full-width spaces and "&nbsp;" become plain blanks in the address row.
SjisText BlanksMadePlain(const SjisText& value) {
  return SjisReplaceAll(SjisReplaceAll(value, Texts().fullWidthSpace, " "), "&nbsp;", " ");
}

// A table row: token i is "<th", i + 1 the label, i + 2 opens the value cell, i + 3 holds its
// first line. The caller has checked that token i + 5 exists.
void ReadRow(PageViews tokens, std::size_t i, OfficeRecord& rec) {
  const Site2Texts& tx = Texts();
  SjisText converted;
  const SjisText label = CellText(TokenTextView(tokens[i + 1], converted), "</th");
  const SjisText value = TokenText(tokens[i + 3]);
  if (label == tx.rowCompany) {
    rec[kColCompanyName] = NormalizeCompanyName(SjisRemoveAll(SjisTrim(value), "</td"));
  } else if (label == tx.rowAddress) {
    if (const auto postal = TextBeforeTag(BlanksMadePlain(SjisTrim(value)))) {
      rec[kColPostalCode] = SjisTrim(*postal);
    }
    if (const auto address = TextBeforeTag(BlanksMadePlain(SjisTrim(TokenText(tokens[i + 4]))))) {
      rec[kColAddress] = SjisTrim(ToHalfWidth(*address));
    }
  } else if (label == tx.rowTelFax) {
    if (const auto tel = TextBeforeTag(SjisTrim(value))) {
      rec[kColTel] = SjisTrim(SjisRemoveAll(*tel, tx.telPrefix));
    }
    if (const auto fax = TextBeforeTag(SjisTrim(TokenText(tokens[i + 5])))) {
      rec[kColFax] = SjisTrim(SjisRemoveAll(*fax, tx.faxPrefix));
    }
  } else if (label == tx.rowRepresentative) {
    rec[kColRepresentative] = CellText(value, "</td");
  } else if (label == tx.rowLicence) {
    rec[kColLicence] = CellText(value, "</td");
  } else if (label == tx.rowAssociation) {
    rec[kColAssociations] = CellText(value, "</td");
  } else if (label == tx.rowGuarantee) {
    const SjisText v = CellText(value, "</td");
    if (!v.empty())
      AppendListItem(rec[kColAssociations], v);
  } else if (label == tx.rowFairTrade) {
    // The council's name sits inside a link in the cell, one token further on.
    const SjisText v =
        SjisTrim(SjisRemoveAll(SjisRemoveAll(SjisTrim(TokenText(tokens[i + 4])), "</td"), "</a"));
    if (!v.empty())
      AppendListItem(rec[kColAssociations], v);
  } else if (label == tx.rowPropertyTypes) {
    rec[kColPropertyTypes] = CellText(value, "</td");
  }
}

// A labelled paragraph: token i is "<p ", i + 1 the label, i + 2 and i + 3 the value. The caller
// has checked that token i + 3 exists. Returns true at the access paragraph, which ends the walk.
bool ReadParagraph(PageViews tokens, std::size_t i, OfficeRecord& rec) {
  const Site2Texts& tx = Texts();
  SjisText converted;
  const SjisText label = CellText(TokenTextView(tokens[i + 1], converted), "</p");
  if (label == tx.paraHours) {
    SjisText v = SjisRemoveAll(SjisRemoveAll(SjisTrim(TokenText(tokens[i + 3])), "</p"), "&nbsp;");
    // A wave dash with no Shift-JIS form arrives as "?".
    v = SjisTrim(SjisReplaceAll(v, "?", tx.waveDash));
    if (v == tx.emptyHours)
      v.clear();
    rec[kColBusinessHours] = SjisTrim(v);
  } else if (SjisContains(label, tx.paraHolidays)) {
    rec[kColHolidays] =
        SjisTrim(SjisRemoveAll(SjisRemoveAll(SjisTrim(TokenText(tokens[i + 3])), "</p"), "&nbsp;"));
  } else if (SjisContains(label, tx.paraAccess)) {
    SjisText access;
    if (const auto x = TextBeforeTag(SjisTrim(TokenText(tokens[i + 2]))))
      access = SjisTrim(*x);
    if (const auto y = TextBeforeTag(SjisTrim(TokenText(tokens[i + 3])))) {
      access = SjisTrim(access + " " + *y);
    }
    rec[kColAccess] = SjisTrim(access);
    return true;
  }
  return false;
}

// The homepage link: token i is "<a " and token i + 2 holds "ホームページ"; the address runs from
// the first "http" in the tag to the next double quote.
void ReadHomepageLink(const SjisText& tag, OfficeRecord& rec) {
  const SjisText t = SjisTrim(tag);
  const std::size_t http = SjisFind(t, "http");
  if (http == 0)
    return;
  const SjisText from = SjisCopy(t, static_cast<long>(http), static_cast<long>(t.size()));
  const std::size_t quote = SjisFind(from, "\"");
  if (quote == 0)
    return;
  rec[kColHomepage] = SjisCopy(from, 1, static_cast<long>(quote) - 1);
}

}  // namespace

std::string Site2DetailUrl(const std::string& origin, const SjisText& officeKey) {
  return NormalizeOrigin(origin) + "/agency/" + officeKey + "/";
}

OfficeRecord ParseSite2OfficeTokens(PageViews tokens, const SjisText& key,
                                    const std::string& detailUrl, const std::atomic<bool>* stop) {
  const Site2Texts& tx = Texts();
  OfficeRecord rec;
  const std::size_t n = tokens.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Every marker begins with "<": other tokens are passed over without a comparison.
    const std::string_view token = SjisTrimView(tokens[i]);
    if (token.empty() || token[0] != '<') {
      // no marker
    } else if (StartsWithMarker(token, "<h3")) {
      if (i + 1 < n && SjisContains(SjisTrim(TokenText(tokens[i + 1])), tx.notFound)) {
        rec[kColCompanyName] = tx.deletedOffice;
        break;
      }
    } else if (StartsWithMarker(token, "<di")) {
      if (TokenHolds(token, "css-164r41r") && i + 1 < n) {
        rec[kColIntroduction] = CellText(TokenText(tokens[i + 1]), "</div");
      } else if (TokenHolds(token, "css-xjclry") && i + 1 < n) {
        const SjisText v = CellText(TokenText(tokens[i + 1]), "</div");
        if (!v.empty())
          AppendListItem(rec[kColServices], v);
      }
    } else if (StartsWithMarker(token, "<a ")) {
      if (i + 2 < n && SjisContains(TokenText(tokens[i + 2]), tx.homepage))
        ReadHomepageLink(TokenText(token), rec);
    } else if (StartsWithMarker(token, "<th")) {
      if (i + 5 < n)
        ReadRow(tokens, i, rec);
    } else if (StartsWithMarker(token, "<p ")) {
      if (i + 3 < n && TokenHolds(token, "MuiTypography-root") && ReadParagraph(tokens, i, rec)) {
        break;
      }
    }
    if (stop && stop->load())
      break;
  }
  rec[kColCompanyCode] = key;
  rec[kColDetailUrl] = detailUrl;
  return rec;
}

}  // namespace mv
