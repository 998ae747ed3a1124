/*
 * Loads and stores RememberedSettings under fixed QSettings keys grouped by section. Loading
 * starts from `defaults` and replaces a field only where its key holds a value, then puts back the
 * default for an empty upload folder or a refused archive location. Storing writes every field and
 * syncs at once; a refused archive location is the one field it skips, so the key keeps whatever
 * was stored before.
 */
#include "app/remembered_settings.h"

#include <QSettings>
#include <QString>

namespace velomir {

namespace {

const QString kSaveToDisk = QStringLiteral("download/saveToDisk");
const QString kSaveCardFile = QStringLiteral("download/saveCardFile");
const QString kMarkCardDownload = QStringLiteral("download/markCardDownload");
const QString kUploadFolder = QStringLiteral("download/uploadFolder");
const QString kG2RootFile = QStringLiteral("verification/g2RootFile");
const QString kGen1RootFile = QStringLiteral("verification/gen1RootFile");
const QString kLastFolder = QStringLiteral("folders/last");
const QString kReader = QStringLiteral("reader/name");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kNoCardAsUnknown = QStringLiteral("analysis/noCardAsUnknown");
const QString kAutomaticDownload = QStringLiteral("terminal/automaticDownload");
const QString kArchiveSave = QStringLiteral("archive/save");
const QString kArchiveLocation = QStringLiteral("archive/location");

// A missing key gives `otherwise`, but a stored empty string is returned as empty.
std::string Text(const QSettings& stored, const QString& key, const std::string& otherwise) {
  return stored.contains(key) ? stored.value(key).toString().toStdString() : otherwise;
}

}  // namespace

RememberedSettings LoadRememberedSettings(const RememberedSettings& defaults) {
  const QSettings stored;
  RememberedSettings settings = defaults;
  // For these values, a missing key gives the default passed to value().
  settings.download.saveToDisk = stored.value(kSaveToDisk, defaults.download.saveToDisk).toBool();
  settings.download.saveCardFile =
      stored.value(kSaveCardFile, defaults.download.saveCardFile).toBool();
  settings.download.markCardDownload =
      stored.value(kMarkCardDownload, defaults.download.markCardDownload).toBool();
  settings.download.uploadFolder = Text(stored, kUploadFolder, defaults.download.uploadFolder);
  // An empty folder would put the card folders at the root.
  if (settings.download.uploadFolder.empty()) {
    settings.download.uploadFolder = defaults.download.uploadFolder;
  }
  settings.download.g2RootFile = Text(stored, kG2RootFile, defaults.download.g2RootFile);
  settings.download.gen1RootFile = Text(stored, kGen1RootFile, defaults.download.gen1RootFile);
  settings.download.automaticDownload =
      stored.value(kAutomaticDownload, defaults.download.automaticDownload).toBool();
  settings.lastFolder = Text(stored, kLastFolder, defaults.lastFolder);
  settings.reader = Text(stored, kReader, defaults.reader);
  settings.geometry = stored.value(kGeometry, defaults.geometry).toByteArray();
  settings.noCardAsUnknown = stored.value(kNoCardAsUnknown, defaults.noCardAsUnknown).toBool();
  settings.archive.save = stored.value(kArchiveSave, defaults.archive.save).toBool();
  settings.archive.location = Text(stored, kArchiveLocation, defaults.archive.location);
  // A password is never kept: a stored string with one is not used.
  if (RefusedArchiveSetting(settings.archive.location)) {
    settings.archive.location = defaults.archive.location;
  }
  return settings;
}

void StoreRememberedSettings(const RememberedSettings& settings) {
  QSettings stored;
  stored.setValue(kSaveToDisk, settings.download.saveToDisk);
  stored.setValue(kSaveCardFile, settings.download.saveCardFile);
  stored.setValue(kMarkCardDownload, settings.download.markCardDownload);
  stored.setValue(kUploadFolder, QString::fromStdString(settings.download.uploadFolder));
  stored.setValue(kG2RootFile, QString::fromStdString(settings.download.g2RootFile));
  stored.setValue(kGen1RootFile, QString::fromStdString(settings.download.gen1RootFile));
  stored.setValue(kAutomaticDownload, settings.download.automaticDownload);
  stored.setValue(kLastFolder, QString::fromStdString(settings.lastFolder));
  stored.setValue(kReader, QString::fromStdString(settings.reader));
  stored.setValue(kGeometry, settings.geometry);
  stored.setValue(kNoCardAsUnknown, settings.noCardAsUnknown);
  stored.setValue(kArchiveSave, settings.archive.save);
  // A connection string with a password is not written.
  if (!RefusedArchiveSetting(settings.archive.location)) {
    stored.setValue(kArchiveLocation, QString::fromStdString(settings.archive.location));
  }
  // sync writes to storage now rather than when the QSettings is destroyed.
  stored.sync();
}

std::string FolderOfPath(const std::string& path) {
  // For example, "/a/b.pdf" gives "/a", "/b.pdf" gives "/", and "b.pdf" gives "".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace velomir
