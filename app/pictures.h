// The named pictures of the program (SVG resources drawn for it) and the
// fonts of the windows.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace velomir {

// The picture of the resource `name` ("SCARD", "LEDON", ...) at its own size,
// or at `size` when given. A null pixmap for an unknown name.
QPixmap Picture(const QString& name, QSize size = QSize());
// The same picture for every icon state (selected included).
QIcon PictureIcon(const QString& name, QSize size = QSize());

// Tahoma and Times New Roman where the platform has them, else Liberation Sans
// and Liberation Serif, which carry Cyrillic.
void InstallFontSubstitutes();
QFont Tahoma(int pixelSize, bool bold = false);
QFont TimesNewRoman(int pixelSize);

}  // namespace velomir
