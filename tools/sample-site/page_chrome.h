// The parts every page of a site shares: the document head with its style sheet and scripts,
// the navigation bar and the footer. They make the pages look like a real portal's and carry
// none of the markers the office pages are read by.
#pragma once

#include <string>

#include "sample-site/city_catalog.h"

namespace mv::sample {

// Site 1 writes its pages as lines ended by CR LF.
inline constexpr const char* kSite1Eol = "\r\n";

// Site 1: from "<!DOCTYPE html>" to the opening of <body>, and the navigation bar.
std::string Site1Head(const std::string& title, const std::string& bodyClass);
std::string Site1Header(const CityCatalog& catalog);
// The footer, the scripts and the end of the document.
std::string Site1Footer();

// Site 2: one long line from "<!DOCTYPE html>" to the opening of the page's main element
// (head, style sheet, header bar), and the closing part with the page data script.
std::string Site2Top(const std::string& title);
std::string Site2Bottom(const std::string& pagePath, const std::string& dataJson);

// A generated class name in the style of site 2's ("css-" and six base-36 characters).
std::string Site2Class(const std::string& seed);

// The body text of a small error page (404, 405, 500) in each site's look.
std::string Site1ErrorPage(int status, const CityCatalog& catalog);
std::string Site2ErrorPage(int status);

}  // namespace mv::sample
