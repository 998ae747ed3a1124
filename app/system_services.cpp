/*
 * Implements the platform services with Qt: a message sink with blocking message boxes, folder and
 * file choosers, save-name dialogs, a replace confirmation, a URL opener and the report period
 * dialog. Each chooser runs modally. On cancel it returns an empty string or std::nullopt,
 * otherwise the chosen path as a std::string. CardOpenDialog lets the card dialog return either a
 * folder or a file; its caller checks chosenFolder first.
 */
#include "app/system_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include "app/report_period_dialog.h"

namespace velomir {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Open on a selected folder chooses that folder (a saved card) instead of
// entering it; a double click still enters it. A selected file is chosen
// as in any open dialog.
class CardOpenDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  QString chosenFolder;

 protected:
  // Exactly one selected entry that is a directory is recorded in chosenFolder, and the dialog
  // then closes as Accepted through QDialog::done, so QFileDialog::accept never enters that
  // folder. Any other selection leaves chosenFolder empty.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1 && QFileInfo(chosen.first()).isDir()) {
      chosenFolder = chosen.first();
      QDialog::done(QDialog::Accepted);
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

void MessageBoxSink::Show(const Message& message) {
  // Error maps to Critical, and every other icon maps to Warning.
  const QMessageBox::Icon icon =
      message.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning;
  QMessageBox box(icon, Q(message.title), Q(message.text), QMessageBox::Ok, nullptr);
  // The box has no parent, so application modality is what blocks input to all windows until it
  // closes.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

std::string PlatformDialogs::ChooseFolder(QWidget* parent, const std::string& title) {
  // The chooser starts on the user's desktop folder.
  QFileDialog dialog(parent, Q(title),
                     QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Folders of the file system only, and nothing to create new ones with.
  dialog.setOption(QFileDialog::ReadOnly, true);
  dialog.setSizeGripEnabled(true);
  // A cancel, or an accept with nothing selected, returns the empty string that
  // UploadPathButtonClick treats as "keep the folder".
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Unlike the other choosers, this one returns native separators, for example backslashes on
  // Windows.
  return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

std::optional<std::string> PlatformDialogs::ChooseExistingFolder(QWidget* parent,
                                                                 const std::string& title,
                                                                 const std::string& start) {
  const QString folder = QFileDialog::getExistingDirectory(
      parent, Q(title), Q(start), QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  // getExistingDirectory gives an empty string on cancel.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

std::optional<std::string> PlatformDialogs::ChooseCardToOpen(QWidget* parent,
                                                             const std::string& title,
                                                             const std::string& start) {
  CardOpenDialog dialog(parent, Q(title), Q(start));
  dialog.setObjectName(QStringLiteral("OpenCardDialog"));
  // The platform's own dialog would not let a folder be chosen beside files.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ReadOnly, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile mode accepts only existing files; folders pass through the accept override
  // instead.
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Each extension is listed in both cases, so card files whose extension is written in upper case
  // match the filter as well.
  dialog.setNameFilters({QStringLiteral("Данные карты: папка или файл карты "
                                        "(*.ddd *.DDD *.esm *.ESM *.c1b *.C1B *.tgd *.TGD)"),
                         QStringLiteral("Все файлы (*)")});
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // A chosen folder takes precedence over selectedFiles.
  if (!dialog.chosenFolder.isEmpty()) return dialog.chosenFolder.toStdString();
  if (dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> PlatformDialogs::ChooseRootCertificate(QWidget* parent,
                                                                  const std::string& start) {
  const QString path = QFileDialog::getOpenFileName(
      parent, QStringLiteral("Корневой сертификат или сертификат связи второго поколения"),
      Q(start), QStringLiteral("Сертификат (*.bin *.BIN *.cer *.CER *.der *.DER);;Все файлы (*)"),
      nullptr, QFileDialog::ReadOnly);
  // getOpenFileName returns an empty string on cancel, which becomes nullopt; ChooseGen1RootKey
  // below does the same.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> PlatformDialogs::ChooseGen1RootKey(QWidget* parent,
                                                              const std::string& start) {
  const QString path = QFileDialog::getOpenFileName(
      parent, QStringLiteral("Корневой ключ первого поколения"), Q(start),
      QStringLiteral("Открытый ключ (*.bin *.BIN);;Все файлы (*)"), nullptr, QFileDialog::ReadOnly);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> PlatformDialogs::SaveCardFileName(QWidget* parent,
                                                             const std::string& start,
                                                             const std::string& suggested) {
  QFileDialog dialog(parent, QStringLiteral("Сохранить файл карты (.ddd)"),
                     Q(start) + QStringLiteral("/") + Q(suggested));
  dialog.setObjectName(QStringLiteral("SaveCardFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("Файл карты (*.ddd *.DDD)")});
  // A name typed without a suffix gets "DDD"; for example, "card" becomes "card.DDD".
  dialog.setDefaultSuffix(QStringLiteral("DDD"));
  // The dialog asks before replacing an existing file of the chosen name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> PlatformDialogs::SaveReportFileName(QWidget* parent,
                                                               const std::string& start,
                                                               const std::string& suggested) {
  QFileDialog dialog(parent, QStringLiteral("Сохранить отчёт (PDF)"),
                     Q(start) + QStringLiteral("/") + Q(suggested));
  dialog.setObjectName(QStringLiteral("SaveReportDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("Документ PDF (*.pdf)")});
  // A name typed without a suffix gets "pdf".
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  // The dialog asks before replacing an existing file of the chosen name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<ExportChoice> PlatformDialogs::SaveFileName(QWidget* parent, bool textOffered,
                                                          const std::string& start) {
  const QString workbook = QStringLiteral("Книга Excel (*.xlsx)");
  const QString text = QStringLiteral("Текст (*.xls)");
  QFileDialog dialog(parent, QString(), Q(start));
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The text format is offered only when textOffered is set; otherwise the workbook filter is the
  // only one.
  dialog.setNameFilters(textOffered ? QStringList{workbook, text} : QStringList{workbook});
  // The dialog asks before replacing an existing file of the chosen name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The format follows the selected filter: the text filter gives Text, and anything else gives
  // Workbook. No default suffix is set, so the returned path keeps whatever extension the user
  // typed.
  const ExportFilter filter =
      dialog.selectedNameFilter() == text ? ExportFilter::Text : ExportFilter::Workbook;
  return ExportChoice{dialog.selectedFiles().first().toStdString(), filter};
}

bool PlatformDialogs::ConfirmReplace(QWidget* parent, const std::string& path) {
  const QString text = QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(Q(path));
  // No is the default button, so pressing Enter declines the replacement.
  return QMessageBox::question(parent, QStringLiteral("Внимание"), text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void DesktopUrlOpener::Open(const std::string& url) { QDesktopServices::openUrl(QUrl(Q(url))); }

std::optional<std::pair<uint32_t, uint32_t>> PlatformDialogs::ChooseReportPeriod(QWidget* parent,
                                                                                 uint32_t first,
                                                                                 uint32_t last) {
  ReportPeriodDialog dialog(parent, first, last);
  // A cancelled dialog gives nullopt; otherwise the result is the pair the dialog's period()
  // returns.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.period();
}

}  // namespace velomir
