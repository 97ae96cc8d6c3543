/*
 * Shows message boxes and file dialogs, or calls the matching function in DialogHooks instead when
 * one is set. Paths from either route pass through NoteDialogFolder, so the next file dialog opens
 * in that folder. The hooks and the folder are function-local statics shared by all callers.
 */
#include "dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "picture_file.h"

namespace platform {

namespace {

// An empty path counts as cancelled and leaves the remembered folder alone.
std::optional<QString> Chosen(const QString& Path) {
  if (Path.isEmpty()) return std::nullopt;
  NoteDialogFolder(Path);
  return Path;
}

QString& RememberedFolder() {
  static QString Folder;
  return Folder;
}

// Passes a hook's answer on unchanged, even an empty path, which Chosen would turn into nothing.
std::optional<QString> Noted(std::optional<QString> Path) {
  if (Path && !Path->isEmpty()) NoteDialogFolder(*Path);
  return Path;
}

// Over the window the user works in, so it comes up in front of it.
QWidget* DialogParent(QWidget* Parent) {
  return Parent ? Parent : QApplication::activeWindow();
}

void ShowBox(QMessageBox::Icon Icon, const QString& Text) {
  QMessageBox Box(Icon, QApplication::applicationDisplayName(), Text, QMessageBox::Ok,
                  DialogParent(nullptr));
  // Set before show, since Qt hides a visible window when its flags change; exec blocks, so
  // raising and activating must precede it.
  KeepAboveTools(&Box);
  Box.show();
  Box.raise();
  Box.activateWindow();
  Box.exec();
}

std::optional<QString> RunFileDialog(QWidget* Parent, const QString& Filter,
                                     QFileDialog::AcceptMode Mode) {
  QFileDialog Dialog(DialogParent(Parent), QString(), LastDialogFolder(), Filter);
  Dialog.setAcceptMode(Mode);
  // AnyFile lets a save name a file that does not exist yet.
  Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // No overwrite prompt, no default extension: the platform's default options.
  Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  KeepAboveTools(&Dialog);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return Chosen(Dialog.selectedFiles().constFirst());
}

} // namespace

void KeepAboveTools(QWidget* Dialog) {
  Dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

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
  // The file need not exist: "/tmp/a/b.bmp" gives "/tmp/a", and a relative name is resolved
  // against the working folder.
  const QString Folder = QFileInfo(ChosenFile).absolutePath();
  if (!Folder.isEmpty()) RememberedFolder() = Folder;
}

std::optional<QString> OpenFileDialog(QWidget* Parent, const QString& Filter) {
  if (DialogHooks().Open) return Noted(DialogHooks().Open(Filter));
  return RunFileDialog(Parent, Filter, QFileDialog::AcceptOpen);
}

std::optional<QString> SaveFileDialog(QWidget* Parent, const QString& Filter) {
  if (DialogHooks().Save) return Noted(DialogHooks().Save(Filter));
  return RunFileDialog(Parent, Filter, QFileDialog::AcceptSave);
}

QString PictureFilter() {
  // With patterns *.bmp and *.png the first entry reads "All pictures (*.bmp *.png)"; ";;"
  // separates entries.
  return QCoreApplication::translate("platform", "All pictures (%1);;Bitmaps (*.bmp)")
      .arg(PicturePatterns().join(QLatin1Char(' ')));
}

} // namespace platform
