// The window program. It takes no arguments but --help and --version,
// which it answers without a display, and --terminal; what it remembers
// between runs is kept with QSettings under the organisation and name
// "Velomir".
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/pictures.h"
#include "app/qt_translation.h"
#include "app/startup.h"
#include "app/system_services.h"
#include "card/system_pcsc.h"

namespace {

constexpr char kHelp[] =
    "usage: velomir [--terminal | --help | --version]\n"
    "\n"
    "The window of Velomir: reads EU digital tachograph cards through a PC/SC reader,\n"
    "shows them, checks the driving and rest times and exports them. velomir-cli does\n"
    "the same without a window.\n"
    "\n"
    "  --terminal   the depot terminal: every card put in the reader is read,\n"
    "               archived and summarised on a large panel, without a click\n"
    "               (the setting \"Автоматическая выгрузка\" does the same)\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n";

}  // namespace

int main(int argc, char** argv) {
  // --help and --version are recognised only as the sole argument, and before any QApplication
  // exists, so they need no display.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("velomir %s\n", VELOMIR_VERSION);
    return 0;
  }
  bool terminal = false;
  // --terminal is looked for among all the arguments; any other argument is ignored.
  for (int i = 1; i < argc; ++i) terminal = terminal || std::strcmp(argv[i], "--terminal") == 0;
  QApplication application(argc, argv);
  // These are set before RunVelomir, because a QSettings made without arguments takes the
  // organisation and name from here.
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
  // The services hold these locals, which live until RunVelomir returns.
  const velomir::AppServices services{pcsc, files, messages, dialogs, urls};
  return velomir::RunVelomir(application, services, terminal);
}
