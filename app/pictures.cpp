/*
 * Draws the program's named SVG resources into pixmaps and icons, and supplies the Tahoma and
 * Times New Roman fonts, which are substituted with Liberation fonts where the system lacks them.
 */
#include "app/pictures.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are registered by hand, from the global
// namespace.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace velomir {

namespace {

void EnsureResources() {
  // The static local is initialised once, on the first call, so the resources are registered only
  // once.
  static const bool done = (InitPictureResources(), true);
  (void)done;
}

void Substitute(const QString& family, const QString& substitute) {
  // A substitution is added only when the family is missing, so an installed font is always used
  // as it is.
  if (!QFontDatabase::families().contains(family)) {
    QFont::insertSubstitution(family, substitute);
  }
}

}  // namespace

QPixmap Picture(const QString& name, QSize size) {
  EnsureResources();
  QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
  if (!renderer.isValid()) return QPixmap();
  // An invalid size, the default, draws the picture at the size the SVG declares.
  if (!size.isValid()) size = renderer.defaultSize();
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

QIcon PictureIcon(const QString& name, QSize size) {
  const QPixmap pixmap = Picture(name, size);
  QIcon icon;
  // The same pixmap is used for each of these modes; Disabled is left for Qt to derive.
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
    icon.addPixmap(pixmap, mode);
  }
  return icon;
}

void InstallFontSubstitutes() {
  Substitute(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
  Substitute(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}

QFont Tahoma(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont TimesNewRoman(int pixelSize) {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace velomir
