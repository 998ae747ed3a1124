// The window program. It takes no arguments; what it remembers between
// runs is kept with QSettings under the organisation and name "Velomir".
#include <QApplication>

#include "app/pictures.h"
#include "app/qt_translation.h"
#include "app/startup.h"
#include "app/system_services.h"
#include "card/system_pcsc.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setOrganizationName(QStringLiteral("Velomir"));
  application.setApplicationName(QStringLiteral("Velomir"));
  application.setWindowIcon(velomir::PictureIcon(QStringLiteral("VELOMIR")));
  velomir::InstallFontSubstitutes();
  velomir::InstallQtTranslation(application);

  velomir::SystemPcsc pcsc;
  velomir::RealFileSystem files;
  velomir::MessageBoxSink messages;
  velomir::PlatformDialogs dialogs;
  velomir::DesktopUrlOpener urls;
  const velomir::AppServices services{pcsc, files, messages, dialogs, urls};
  return velomir::RunVelomir(application, services);
}
