#include "export/tsv_export.h"

namespace velomir {

namespace {

void ShowError(MessageSink& messages, const std::string& text) {
  messages.Show(Message{text, "Ошибка", MessageIcon::Error});
}

}  // namespace

bool WriteExportFile(FileSystem& files, MessageSink& messages, const std::string& path,
                     const std::string& bytes) {
  switch (files.ReplaceAtomically(path, bytes)) {
    case WriteResult::Ok:
      return true;
    case WriteResult::CannotCreate:
      ShowError(messages, "Невозможно создать файл: " + path);
      return false;
    case WriteResult::WriteFailed:
      break;
  }
  ShowError(messages, "Ошибка записи в файл: " + path);
  return false;
}

bool ToolBut_Save2Excel_Click(Screen& screen, const CardData& data, MessageSink& messages,
                              FileSystem& files,
                              const std::function<std::optional<std::string>()>& askFileName,
                              const std::function<bool(const std::string&)>& confirmReplace) {
  const std::optional<std::string> bytes = BuildExport(screen, data);
  if (!bytes) {
    messages.Show(Message{"Поддерживаются только карточки водителей и мастерской - загрузите данные!",
                          "Ошибка", MessageIcon::Warning});
    return false;
  }
  const std::optional<std::string> chosen = askFileName();
  if (!chosen) return false;
  const std::string path = ExportFileName(*chosen);
  // The dialog asked about the chosen name; the name with the suffix is new to the user.
  if (path != *chosen && files.Exists(path) && !confirmReplace(path)) return false;
  return WriteExportFile(files, messages, path, *bytes);
}

}  // namespace velomir
