// Qt's own texts (file dialogs, the folder chooser, the context menus of
// edit fields, message-box buttons) in Russian, from Qt's translation
// qtbase_ru.qm in the translations folder of the Qt installation.
#pragma once

class QCoreApplication;
class QTranslator;

namespace velomir {

// Installs the translation; the translator (owned by the application) or
// nullptr when the file is not there, which leaves Qt's texts in English.
QTranslator* InstallQtTranslation(QCoreApplication& application);

}  // namespace velomir
