// Qt's own dialogs in Russian: the save dialog of the export, the real one
// (Qt's widget dialog, as offscreen has no native one).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

#include "app/qt_translation.h"
#include "app/system_services.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

// What the dialog handler found in the modal dialog before rejecting it.
struct SeenDialog {
  QStringList buttons;
  QStringList filters;
  QString lookIn;
};

SeenDialog OpenSaveDialog(bool textOffered) {
  SeenDialog seen;
  // The handler is registered before SaveFileName opens the modal dialog. It records only visible
  // buttons, the entries of the file type box and the folder shown, then rejects the dialog.
  OnModalDialog([&seen](QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->isVisible()) seen.buttons << button->text();
    }
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
      for (int i = 0; i < types->count(); ++i) seen.filters << types->itemText(i);
    }
    if (auto* file = qobject_cast<QFileDialog*>(dialog)) seen.lookIn = file->directory().path();
    static_cast<QDialog*>(dialog)->reject();
  });
  PlatformDialogs dialogs;
  // A rejected dialog returns no file name.
  EXPECT_FALSE(dialogs.SaveFileName(nullptr, textOffered, "/tmp").has_value());
  return seen;
}

TEST(QtTranslation, SaveDialogSpeaksRussianAndOffersTheWorkbookFirst) {
  QApplication& application = Application();
  QTranslator* translator = InstallQtTranslation(application);
  // A null translator means the Qt translation file could not be loaded; the message names it.
  ASSERT_NE(translator, nullptr) << "qtbase_ru.qm (qt6-translations-l10n) is missing";

  const SeenDialog both = OpenSaveDialog(true);
  EXPECT_TRUE(both.buttons.contains(QStringLiteral("&Сохранить")))
      << both.buttons.join('|').toStdString();
  EXPECT_TRUE(both.buttons.contains(QStringLiteral("Отмена")))
      << both.buttons.join('|').toStdString();
  // With text offered, the workbook filter comes first and the text one second.
  EXPECT_EQ(both.filters, (QStringList{"Книга Excel (*.xlsx)", "Текст (*.xls)"}));
  EXPECT_EQ(both.lookIn, "/tmp");
  // Without text, only the workbook filter is offered.
  EXPECT_EQ(OpenSaveDialog(false).filters, QStringList{"Книга Excel (*.xlsx)"});

  // The translator is removed from the application before it is deleted, so the application keeps
  // no pointer to a deleted translator.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace
}  // namespace velomir::testing
