#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace platform {

namespace {

QStringList TranslationFolders() {
  QStringList Folders;
  const QString Given = qEnvironmentVariable("BREVANT_TRANSLATIONS");
  if (!Given.isEmpty()) Folders << Given;
  // Beside the installed program; a program run from the build folder finds nothing there.
  Folders << QDir(QCoreApplication::applicationDirPath())
                 .absoluteFilePath(QStringLiteral("../share/brevant-tool/translations"));
#ifdef BREVANT_BUILD_TRANSLATIONS
  Folders << QStringLiteral(BREVANT_BUILD_TRANSLATIONS);
#endif
  return Folders;
}

// False when there is no file for the locale: that is no error, the texts stay English.
bool Install(const QString& Name, const QStringList& Folders) {
  for (const QString& Folder : Folders) {
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (Translator->load(QLocale(), Name, QStringLiteral("_"), Folder) &&
        QCoreApplication::installTranslator(Translator))
      return true;
    delete Translator;
  }
  return false;
}

} // namespace

void LoadTranslations() {
  if (!QCoreApplication::instance()) return;
  // Qt's own texts first: the buttons of the file and message dialogs.
  Install(QStringLiteral("qtbase"), {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
  Install(QStringLiteral("brevant-tool"), TranslationFolders());
}

} // namespace platform
