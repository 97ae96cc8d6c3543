// The font of the tool windows.
#pragma once

#include <QFont>
#include <QFontDatabase>

// The designed layouts hold the captions of a small, narrow dialog font, 11 pixels high.
inline QFont ToolFont(QFont Base) {
  const QString Narrow = QStringLiteral("DejaVu Sans Condensed");
  if (QFontDatabase::hasFamily(Narrow)) Base.setFamily(Narrow);
  Base.setPixelSize(11);
  return Base;
}
