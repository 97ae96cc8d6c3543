/*
 * Builds the program's icon from one resource image per size, named after the program's id, once
 * on first use.
 */
#include "appicon.h"

namespace platform {

QString AppId() {
  return QStringLiteral("io.brevant.Tool");
}

QIcon AppIcon() {
  static const QIcon Icon = [] {
    QIcon Result;
    for (const int Size : {16, 22, 24, 32, 48, 64, 128, 256})
      Result.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png").arg(Size).arg(AppId()),
                     QSize(Size, Size));
    return Result;
  }();
  return Icon;
}

} // namespace platform
