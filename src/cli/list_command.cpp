/*
 * Prints the prefecture and city lists of the area database to `out`. An exception from the
 * database is told on stderr as status 66. A write error, found when the output is flushed, is
 * told as status 3.
 */
#include "cli/list_command.h"

#include <exception>
#include <vector>

#include "areadb/area_db.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/text_output.h"
#include "cli/translation.h"

namespace mv::cli {

namespace {

int Flushed(std::FILE* out) {
  // fflush catches a failed final write. ferror also catches an earlier PrintText that failed,
  // since the stream keeps that error.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    PrintText(stderr, "miravel-cli: %s\n", Tr("cannot write the list"));
    return kExitOutput;
  }
  return kExitDone;
}

}  // namespace

int RunListPrefectures(const std::string& dbPath, std::FILE* out) {
  std::vector<SjisText> names;
  try {
    AreaDb db(dbPath);
    names = db.SelectAreaNames();
  } catch (const std::exception& e) {
    PrintText(stderr, "miravel-cli: %s\n", AreaDbFailureText(e, dbPath).c_str());
    return kExitNoInput;
  }
  // Row i of the prefecture list is the prefecture a crawl's selection calls i + 1.
  for (std::size_t i = 0; i < names.size(); ++i)
    PrintText(out, "%zu %s\n", i + 1, SjisToUtf8(names[i]).c_str());
  return Flushed(out);
}

int RunListCities(const std::string& dbPath, int prefecture, int site, std::FILE* out) {
  std::vector<CityRow> rows;
  try {
    AreaDb db(dbPath);
    // Site 1 looks cities up by the prefecture number as a string. Any other value takes the
    // site-2 lookup with the number as an int.
    rows = site == 1 ? db.SelectCitiesOfArea(std::to_string(prefecture))
                     : db.SelectSite2Cities(prefecture);
  } catch (const std::exception& e) {
    PrintText(stderr, "miravel-cli: %s\n", AreaDbFailureText(e, dbPath).c_str());
    return kExitNoInput;
  }
  for (const CityRow& row : rows) {
    PrintText(out, "%s %s\n", SjisToUtf8(row.cityName).c_str(), SjisToUtf8(row.cityCode).c_str());
  }
  return Flushed(out);
}

}  // namespace mv::cli
