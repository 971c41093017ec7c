#include "cli/failure_text.h"

#include <cerrno>

#include "areadb/area_db.h"
#include "cli/translation.h"
#include "platform/system_reason_ja.h"

namespace mv::cli {

std::string AreaDbFailureText(const std::exception& e, const std::string& dbPath) {
  const auto* db = dynamic_cast<const AreaDbError*>(&e);
  if (!JapaneseRun() || !db)
    return e.what();
  return Fill(Tr("cannot read the area database {1}: {2}"), {dbPath, db->JapaneseCause()});
}

std::string WriteFailureText(const std::string& english, const std::string& path, int err) {
  if (!JapaneseRun())
    return english;
  return Fill(Tr("cannot write {1}: {2}"), {path, SystemReasonJapanese(err ? err : EIO)});
}

std::string ReadFailureText(const std::string& english, const std::string& path, int err) {
  if (!JapaneseRun())
    return english;
  return Fill(Tr("cannot read {1}: {2}"), {path, SystemReasonJapanese(err ? err : EIO)});
}

}  // namespace mv::cli
