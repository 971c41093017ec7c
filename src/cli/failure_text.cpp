/*
 * Each function returns the library's English text unchanged unless JapaneseRun() is true. In a
 * Japanese run it instead fills a catalogue template with the path and a reason looked up from the
 * error number or the database error.
 */
#include "cli/failure_text.h"

#include <cerrno>

#include "areadb/area_db_cause_ja.h"
#include "cli/translation.h"
#include "platform/system_reason_ja.h"

namespace mv::cli {

std::string AreaDbSetupFailureText(const std::string& english, const AreaDbProblem& problem,
                                   const RuntimePaths& paths) {
  if (!JapaneseRun())
    return english;
  switch (problem.kind) {
    case AreaDbProblem::kNoFolder:
      return Tr("no folder for the area database: neither XDG_DATA_HOME nor HOME is set");
    case AreaDbProblem::kNotFound:
      return Fill(Tr("area database not found: {1}"), {paths.areaDb});
    case AreaDbProblem::kCannotCopy:
      // An errorNumber of 0 is read as EIO, so the message still names a system reason. The write
      // and read texts below do the same with `err`.
      return Fill(Tr("cannot copy {1} to {2}: {3}"),
                  {paths.shippedAreaDb, paths.areaDb,
                   SystemReasonJapanese(problem.errorNumber ? problem.errorNumber : EIO)});
    // kNone gives no Japanese text; the English text is returned as it stands.
    case AreaDbProblem::kNone:
      break;
  }
  return english;
}

std::string AreaDbFailureText(const std::exception& e, const std::string& dbPath) {
  const auto* db = dynamic_cast<const AreaDbError*>(&e);
  // Only an AreaDbError carries a cause that can be told in Japanese. Any other exception keeps
  // its what() text even in a Japanese run.
  if (!JapaneseRun() || !db)
    return e.what();
  return Fill(Tr("cannot read the area database {1}: {2}"), {dbPath, AreaDbCauseJapanese(*db)});
}

std::string WriteFailureText(const std::string& english, const std::string& path, int err) {
  if (!JapaneseRun())
    return english;
  return Fill(Tr("cannot write {1}: {2}"), {path, SystemReasonJapanese(err ? err : EIO)});
}

std::string ReadFailureText(const std::string& english, const std::string& path, int err) {
  if (!JapaneseRun())
    return english;
  // Uses the reason lookup meant for reads, not the one WriteFailureText uses.
  return Fill(Tr("cannot read {1}: {2}"), {path, SystemReadReasonJapanese(err ? err : EIO)});
}

}  // namespace mv::cli
