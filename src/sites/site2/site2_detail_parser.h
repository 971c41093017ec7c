// Reading one office's site-2 detail page into an office record.
#pragma once

#include <atomic>
#include <string>

#include "officefile/office_record.h"
#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

// The detail page address of an office: the origin, "/agency/", the key and "/"; the key goes in
// unchanged, as the list page gave it.
std::string Site2DetailUrl(const std::string& origin, const SjisText& officeKey);

// Walks the UTF-8 tokens of a detail page (sites/site2/page_tokens.h) once and fills the record
// from its labelled table rows, paragraphs, blocks and homepage link; "会社コード" is the key and
// "詳細ページURL" the detail URL whatever the page holds. The walk ends after the current token
// once `stop` is set, at the "アクセス" paragraph, and at the notice that the office no longer
// exists.
OfficeRecord ParseSite2OfficeTokens(PageViews tokens, const SjisText& key,
                                    const std::string& detailUrl,
                                    const std::atomic<bool>* stop = nullptr);

}  // namespace mv
