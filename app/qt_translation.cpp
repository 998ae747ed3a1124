#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velomir {

QTranslator* InstallQtTranslation(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  // The interface is Russian whatever the user's locale, so the Russian
  // file is loaded by name rather than by the system's language.
  if (!translator->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace velomir
