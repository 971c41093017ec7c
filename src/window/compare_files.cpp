// 前回と比較: the window asks for the older and the newer office file and where the report goes,
// compares them (officefile/office_comparison.h), writes the report, tells the counts and offers
// to open it.
#include <filesystem>
#include <optional>
#include <string>

#include "job/comparison_area_names.h"
#include "officefile/comparison_report.h"
#include "officefile/office_comparison.h"
#include "platform/file_path.h"
#include "window/job_outcome.h"
#include "window/main_window.h"
#include "window/output_file_name.h"

namespace mv::window {

namespace {

constexpr char kCompareCaption[] = "前回と比較";

const std::vector<FileType>& OfficeFileTypes() {
  static const std::vector<FileType> types = {
      FileType{"取得したファイル (*.csv *.xlsx)", "*.csv;*.xlsx", ""},
      FileType{"CSVファイル (*.csv)", "*.csv", ".csv"},
      FileType{"Excelブック (*.xlsx)", "*.xlsx", ".xlsx"},
  };
  return types;
}

// The report's types: the workbook first (it reads best), then the CSV.
const std::vector<FileType>& ReportFileTypes() {
  static const std::vector<FileType> types = {
      FileType{"Excelブック (*.xlsx)", "*.xlsx", ".xlsx"},
      FileType{"CSVファイル (*.csv)", "*.csv", ".csv"},
  };
  return types;
}

std::string FileNameOf(const std::string& path) {
  return PathToUtf8(PathFromUtf8(path).filename());
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(path), ec));
}

// "<newer's name>_比較.xlsx", proposed in the newer file's folder.
std::string ProposedReportName(const std::string& newer) {
  return PathToUtf8(PathFromUtf8(newer).stem()) + "_比較.xlsx";
}

std::string FolderOf(const std::string& path) {
  return PathToUtf8(PathFromUtf8(path).parent_path());
}

// Why an input cannot be compared, as the window says it; empty when it was read.
std::string ReadFailureText(const OfficeListRead& read, const std::string& path) {
  switch (read.kind) {
    case OfficeListRead::kRead:
      return {};
    case OfficeListRead::kCannotOpen:
      return path + "\nを開くことができませんでした。";
    case OfficeListRead::kNotOurs:
      return path +
             "\nはこのソフトで保存したファイルではないか、途中で切れているため比較できません。\n" +
             read.message;
    case OfficeListRead::kUnfinished:
      return path +
             "\nは取得が終わっていません（再開の記録が残っています）。\n取得を終えてから比較して"
             "ください。";
  }
  return {};
}

// The brand of an office list's site (1 or 2; a list whose offices do not tell is site 1's).
const char* SiteName(int site) {
  return SiteBrand(site == 2 ? Site::kTesska : Site::kMiravel);
}

// The counts of each kind of change and of the cities only one file covers, and where the
// report went, as the window tells them.
std::string CountsText(const OfficeComparison& comparison, const std::string& report) {
  std::string text;
  for (const OfficeChange change :
       {OfficeChange::kNew, OfficeChange::kGone, OfficeChange::kChanged, OfficeChange::kSame})
    text += std::string(OfficeChangeName(change)) + ": " +
            std::to_string(comparison.Count(change)) + "件\n";
  std::size_t oneSided = 0;
  for (const AreaCounts& a : comparison.areas)
    oneSided += a.area != 0 && (a.olderOffices > 0) != (a.newerOffices > 0);
  if (oneSided > 0)
    text +=
        "片方のファイルにだけある市区町村: " + std::to_string(oneSided) + "（比較していません）\n";
  return text + "\n比較結果を保存しました。\n" + report + "\n\nファイルを開きますか？";
}

}  // namespace

std::optional<std::pair<std::string, std::string>> MainWindow::AskComparedFiles() {
  // The older file is looked for where files were saved last.
  const std::optional<std::string> older = view_.AskOpenFileName(
      OpenFileRequest{"比較する前回のファイルを選択してください",
                      OfficeFileTypes(),
                      {},
                      lastSaveFolder_.empty() ? view_.DocumentsFolder() : lastSaveFolder_});
  if (!older)
    return std::nullopt;
  // The file the last job wrote is the one to compare, most of the time.
  const std::string justWritten = IsRegularFile(saveFile_) ? saveFile_ : std::string();
  const std::optional<std::string> newer = view_.AskOpenFileName(
      OpenFileRequest{"比較する今回のファイルを選択してください", OfficeFileTypes(), justWritten,
                      FolderOf(justWritten.empty() ? *older : justWritten)});
  if (!newer)
    return std::nullopt;
  return std::pair{*older, *newer};
}

std::optional<std::string> MainWindow::AskReportPath(const std::string& older,
                                                     const std::string& newer) {
  SaveFileRequest request{"比較結果の保存先を指定してください", ReportFileTypes(),
                          ProposedReportName(newer), 0, FolderOf(newer)};
  for (;;) {
    const std::optional<SaveFileChoice> chosen = view_.AskSaveFileName(request);
    if (!chosen)
      return std::nullopt;
    // The type chosen decides the report's format and so its extension.
    request.type = chosen->type == 1 ? 1 : 0;
    const std::string report =
        WithExtension(chosen->path, ReportFileTypes()[request.type].extension);
    request.fileName = FileNameOf(report);
    request.folder = FolderOf(report);
    // The inputs are never written over.
    if (IsSameFile(report, older) || IsSameFile(report, newer)) {
      Notice("Error", "比較するファイルには保存できません。\n別の名前を指定してください。");
      continue;
    }
    if (Exists(report) && !Question("名前を付けて保存の確認",
                                    FileNameOf(report) + " は既に存在します。\n置き換えますか？",
                                    /*defaultNo=*/true))
      continue;
    return report;
  }
}

void MainWindow::CompareRuns() {
  Guarded([this] {
    if (phase_ != JobPhase::Idle || rebuilding_)
      return;
    const auto files = AskComparedFiles();
    if (!files)
      return;
    const auto& [older, newer] = *files;
    const std::optional<std::string> report = AskReportPath(older, newer);
    if (!report)
      return;

    view_.SetBusyCursor(true);
    struct CursorBack {
      WindowView& view;
      ~CursorBack() { view.SetBusyCursor(false); }
    } cursorBack{view_};

    const OfficeAreaFinder areas(ReadAreaNames(Database()));
    OfficeList olderList, newerList;
    for (const auto& [path, list] : {std::pair{older, &olderList}, std::pair{newer, &newerList}}) {
      const std::string failure = ReadFailureText(ReadOfficeList(path, *list), path);
      if (!failure.empty()) {
        Notice("Error", failure);
        return;
      }
    }
    if (!SameSite(olderList, newerList)) {
      Notice("Error", std::string("サイトの異なるファイルは比較できません。\n前回: ") +
                          SiteName(olderList.site()) + "\n今回: " + SiteName(newerList.site()));
      return;
    }
    const OfficeComparison comparison = CompareOfficeLists(olderList, newerList, areas);
    const ComparisonReportOutcome written =
        WriteComparisonReport(olderList, newerList, comparison, areas, *report);
    if (!written.written) {
      Notice("Error", "比較結果を保存できませんでした。\n" + *report + "\n" + written.message);
      return;
    }
    if (Question(kCompareCaption, CountsText(comparison, *report), /*defaultNo=*/true) &&
        !view_.OpenFile(*report))
      Notice(kCompareCaption, OpenFailedText(*report));
  });
}

}  // namespace mv::window
