// The page work of a job, repeated over saved pages, for bench/run_bench.py: it runs this program
// and each peer with the same arguments, compares what they print and takes each process's CPU
// time (two runs with different repeat counts, so start-up and printing cancel out).
//
//   page_work KIND REPEATS FILE...
//
// KIND is site1_list, site1_detail, site2_list, site2_detail or floor. Every repeat reads every
// file and does a job's work on it; what the last repeat found is printed (Shift-JIS, CR LF):
//   site1_list    "count N", "listed N" (the entries on the page), then per entry, as a job
//                 walks the list, "code C" for an entry
//                 with a detail button or the list-entry record's CSV line
//   site1_detail  the record's CSV line (office code from the file name site1_detail_CODE.html)
//   site2_list    "count N", then "key K" per office link up to the count
//   site2_detail  the record's CSV line (office key from the file name site2_detail_KEY.html)
//   floor         "lines N": the least any reader does, the file read and its line ends counted
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "officefile/office_record.h"
#include "sites/site1/site1_detail_parser.h"
#include "sites/site1/site1_list_entry_parser.h"
#include "sites/site1/site1_list_page.h"
#include "sites/site2/page_tokens.h"
#include "sites/site2/site2_detail_parser.h"
#include "sites/site2/site2_list_page.h"
#include "text/page_file.h"

namespace {

constexpr char kEntryUrl[] = "http://127.0.0.1/list?page=1";

// The part of the file name between `prefix` and ".html".
std::string NamePart(const std::string& path, std::string_view prefix) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.rfind(prefix, 0) == 0)
    name.erase(0, prefix.size());
  const std::size_t dot = name.rfind(".html");
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void Site1List(const std::string& path, std::string& out) {
  const mv::PageLines page = mv::ReadPageLines(path);
  const mv::PageViews lines = page.lines;
  const int count = mv::ParseSite1HitCount(lines, nullptr);
  out += "count " + std::to_string(count) + "\r\n";
  // The job counts the entries of the page first (for its report of cities with more offices
  // than their first list page holds).
  int listed = 0;
  for (const std::string_view line : lines)
    listed += mv::IsSite1EntryStart(line) ? 1 : 0;
  out += "listed " + std::to_string(listed) + "\r\n";
  int handled = 0;
  for (std::size_t i = 0; i < lines.size() && handled < count;) {
    std::size_t next = i + 1;
    if (mv::IsSite1EntryStart(lines[i])) {
      const mv::SjisText code = mv::FindSite1OfficeCode(lines, i, nullptr, &next);
      if (!code.empty()) {
        out += "code " + code + "\r\n";
      } else {
        out += mv::FormatOfficeLine(
                   mv::ParseSite1ListEntryLines(lines, static_cast<int>(i), kEntryUrl, nullptr)) +
               "\r\n";
      }
      ++handled;
    }
    i = next;
  }
}

void Site1Detail(const std::string& path, std::string& out) {
  const std::string code = NamePart(path, "site1_detail_");
  const mv::PageLines page = mv::ReadPageLines(path);
  out += mv::FormatOfficeLine(mv::ParseSite1DetailLines(
             page.lines, code, "http://127.0.0.1/search/velkan/agent/" + code, nullptr)) +
         "\r\n";
}

void Site2List(const std::string& path, std::string& out) {
  const mv::PageTokens page = mv::LoadPageTokens(path);
  const int count = mv::Site2HitCount(page.tokens);
  out += "count " + std::to_string(count) + "\r\n";
  int handled = 0;
  for (const mv::SjisText& key : mv::Site2OfficeKeys(page.tokens)) {
    if (handled++ >= count)
      break;
    out += "key " + key + "\r\n";
  }
}

void Site2Detail(const std::string& path, std::string& out) {
  const std::string key = NamePart(path, "site2_detail_");
  const mv::PageTokens page = mv::LoadPageTokens(path);
  out += mv::FormatOfficeLine(
             mv::ParseSite2OfficeTokens(page.tokens, key, "http://127.0.0.2/agency/" + key + "/")) +
         "\r\n";
}

void Floor(const std::string& path, std::string& out) {
  const mv::PageBuffer page = mv::ReadPageFile(path);
  const std::string_view text = page.view();
  std::size_t lines = 0;
  for (const char *p = text.data(), *end = p + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
       ++p) {
    ++lines;
  }
  out += "lines " + std::to_string(lines) + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: page_work KIND REPEATS FILE...\n");
    return 64;
  }
  const std::string kind = argv[1];
  void (*work)(const std::string&, std::string&) = kind == "site1_list"     ? Site1List
                                                   : kind == "site1_detail" ? Site1Detail
                                                   : kind == "site2_list"   ? Site2List
                                                   : kind == "site2_detail" ? Site2Detail
                                                   : kind == "floor"        ? Floor
                                                                            : nullptr;
  if (!work) {
    std::fprintf(stderr, "page_work: unknown kind %s\n", argv[1]);
    return 64;
  }
  const long repeats = std::atol(argv[2]);
  const std::vector<std::string> files(argv + 3, argv + argc);
  std::string out;
  for (long r = 0; r < repeats; ++r) {
    out.clear();
    for (const std::string& file : files)
      work(file, out);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
