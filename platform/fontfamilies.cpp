/*
 * Tells font file names from real family names, and finds the database's entry for a plain face
 * name, which may carry a foundry suffix.
 */
#include "fontfamilies.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

bool LooksLikeFileName(const QString& Family) {
  static const QRegularExpression FontFile(
      QStringLiteral("\\.(pcf|bdf|snf|pfa|pfb|ttf|ttc|otf|otc|woff2?|t1|gsf)(\\.(gz|z|bz2))?$"),
      QRegularExpression::CaseInsensitiveOption);
  // The foundry suffix is cut first, because the pattern is anchored at the end: "cursor.pcf
  // [misc]" is tested as "cursor.pcf".
  return Family.contains(QLatin1Char('/')) || Family.contains(QLatin1Char('\\')) ||
         FontFile.match(Family.section(QStringLiteral(" ["), 0, 0)).hasMatch();
}

QString DatabaseFamily(const QString& Name) {
  const QStringList Families = QFontDatabase::families();
  if (Name.isEmpty() || Families.contains(Name)) return Name;
  // The " [" keeps "Sans" from matching "Sans Mono [Misc]".
  const QString Prefix = Name + QStringLiteral(" [");
  for (const QString& Listed : Families)
    if (Listed.startsWith(Prefix) && Listed.endsWith(QLatin1Char(']'))) return Listed;
  return Name;
}

} // namespace platform
