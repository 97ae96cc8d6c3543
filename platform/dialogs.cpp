#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>

namespace platform {

namespace {

void ShowBox(QMessageBox::Icon Icon, const QString& Text) {
  QMessageBox Box(Icon, QApplication::applicationDisplayName(), Text, QMessageBox::Ok,
                  QApplication::activeWindow());
  Box.exec();
}

std::optional<QString> Chosen(const QString& Path) {
  if (Path.isEmpty()) return std::nullopt;
  NoteDialogFolder(Path);
  return Path;
}

QString& RememberedFolder() {
  static QString Folder;
  return Folder;
}

std::optional<QString> Noted(std::optional<QString> Path) {
  if (Path && !Path->isEmpty()) NoteDialogFolder(*Path);
  return Path;
}

} // namespace

TDialogHooks& DialogHooks() {
  static TDialogHooks Hooks;
  return Hooks;
}

void ShowMessage(const QString& Text) {
  if (DialogHooks().Message) return DialogHooks().Message(Text);
  ShowBox(QMessageBox::NoIcon, Text);
}

void ShowError(const QString& Text) {
  if (DialogHooks().Error) return DialogHooks().Error(Text);
  ShowBox(QMessageBox::Critical, Text);
}

QString LastDialogFolder() {
  return RememberedFolder();
}

void NoteDialogFolder(const QString& ChosenFile) {
  const QString Folder = QFileInfo(ChosenFile).absolutePath();
  if (!Folder.isEmpty()) RememberedFolder() = Folder;
}

std::optional<QString> OpenFileDialog(QWidget* Parent, const QString& Filter) {
  if (DialogHooks().Open) return Noted(DialogHooks().Open(Filter));
  return Chosen(QFileDialog::getOpenFileName(Parent, QString(), LastDialogFolder(), Filter));
}

std::optional<QString> SaveFileDialog(QWidget* Parent, const QString& Filter) {
  if (DialogHooks().Save) return Noted(DialogHooks().Save(Filter));
  return Chosen(QFileDialog::getSaveFileName(Parent, QString(), LastDialogFolder(), Filter));
}

QString PictureFilter() {
  QStringList Patterns;
  for (const QByteArray& Format : QImageReader::supportedImageFormats())
    Patterns << QStringLiteral("*.") + QString::fromLatin1(Format);
  if (!Patterns.contains(QStringLiteral("*.bmp"))) Patterns.prepend(QStringLiteral("*.bmp"));
  return QStringLiteral("All pictures (%1);;Bitmaps (*.bmp);;All files (*)")
      .arg(Patterns.join(QLatin1Char(' ')));
}

} // namespace platform
