/*
 * Runs the export command: it checks that a card of an exported type is loaded, asks for a name,
 * turns the choice into a path and a form, builds the text export or the workbook, and writes the
 * bytes. ToolBut_Save2Excel_Click calls ExportTargetOf, ExportFileBytes and WriteExportFile in
 * that order. Any step that fails ends the command with false, and failures that have a cause to
 * report go through the message sink.
 */
#include "export/tsv_export.h"

#include "export/workbook.h"
#include "views/card_views.h"

namespace velomir {

namespace {

void ShowError(MessageSink& messages, const std::string& text) {
  messages.Show(Message{text, "Ошибка", MessageIcon::Error});
}

const Message kRefusal{"Поддерживаются только карточки водителей и мастерской - загрузите данные!",
                       "Ошибка", MessageIcon::Warning};

// A card of one of the four types is loaded: the workbook takes all of them.
bool IsExportedCardType(const CardData& data) {
  // A range test: it takes as exported every type constant from kCardDriver to kCardCompany
  // inclusive.
  return data.counts.cardType >= kCardDriver && data.counts.cardType <= kCardCompany;
}

}  // namespace

bool WriteExportFile(FileSystem& files, MessageSink& messages, const std::string& path,
                     const std::string& bytes) {
  switch (files.ReplaceAtomically(path, bytes)) {
    case WriteResult::Ok: return true;
    case WriteResult::CannotCreate:
      ShowError(messages, "Невозможно создать файл: " + path);
      return false;
    case WriteResult::ReadOnly:
      ShowError(messages, "Файл доступен только для чтения: " + path);
      return false;
    case WriteResult::NoReader:
      ShowError(messages, "Канал (FIFO) никто не читает, вывод не записан: " + path);
      return false;
    // WriteFailed, and any value the switch does not list, leaves the switch and gets the general
    // write error.
    case WriteResult::WriteFailed: break;
  }
  ShowError(messages, "Ошибка записи в файл: " + path);
  return false;
}

ExportTarget ExportTargetOf(const ExportChoice& choice) {
  if (IsWorkbookName(choice.name)) return {choice.name, true};
  // Under the workbook filter "report" becomes "report.xlsx". A name already ending in ".xlsx" in
  // any case was taken above, whichever filter was shown.
  if (choice.filter == ExportFilter::Workbook) return {choice.name + ".xlsx", true};
  return {ExportFileName(choice.name), false};
}

std::optional<std::string> ExportFileBytes(Screen& screen, const CardData& data, bool workbook,
                                           MessageSink& messages, const std::string& path) {
  if (!workbook || !IsExportedCardType(data)) {
    // The refusal is shown whenever no bytes come back here. That happens when the workbook is
    // asked for a type that is not exported, or when BuildExport gives nothing for the text
    // export.
    std::optional<std::string> bytes = workbook ? std::nullopt : BuildExport(screen, data);
    if (!bytes) messages.Show(kRefusal);
    return bytes;
  }
  // The dereference assumes BuildWorkbook gives a value for every type that passed
  // IsExportedCardType.
  std::optional<std::string> bytes = WorkbookBytes(*BuildWorkbook(screen, data));
  if (!bytes) ShowError(messages, "Ошибка записи в файл: " + path);
  return bytes;
}

bool ToolBut_Save2Excel_Click(
    Screen& screen, const CardData& data, MessageSink& messages, FileSystem& files,
    const std::function<std::optional<ExportChoice>(bool textOffered)>& askFileName,
    const std::function<bool(const std::string&)>& confirmReplace) {
  if (!IsExportedCardType(data)) {
    messages.Show(kRefusal);
    return false;
  }
  // The text filter is offered only when RecordSlotsOf finds a value for this card.
  const std::optional<ExportChoice> chosen = askFileName(RecordSlotsOf(data).has_value());
  if (!chosen) return false;
  const ExportTarget target = ExportTargetOf(*chosen);
  // The dialog asked about the chosen name; the name with the suffix is new to the user.
  if (target.path != chosen->name && files.Exists(target.path) && !confirmReplace(target.path)) {
    return false;
  }
  const std::optional<std::string> bytes =
      ExportFileBytes(screen, data, target.workbook, messages, target.path);
  return bytes && WriteExportFile(files, messages, target.path, *bytes);
}

}  // namespace velomir
