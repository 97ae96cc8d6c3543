// Message boxes and file dialogs, with a test hook so that nothing modal blocks a test.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// The tools stay on top of every other window: a dialog of ours goes above them, or it would
// look like a hang.
void KeepAboveTools(QWidget* Dialog);

// A plain message box (OK).
void ShowMessage(const QString& Text);
// An error box (critical icon, OK).
void ShowError(const QString& Text);
// Open / save dialogs; nothing when cancelled. Filter in Qt's form, e.g. "Bitmaps (*.bmp)".
std::optional<QString> OpenFileDialog(QWidget* Parent, const QString& Filter);
std::optional<QString> SaveFileDialog(QWidget* Parent, const QString& Filter);
// Where the next file dialog starts: the folder of the file chosen last (in any of them, also
// of a dropped file), empty at first (the working folder).
QString LastDialogFolder();
void NoteDialogFolder(const QString& ChosenFile);
// Every picture type that loads (ReadPictureFile), for the Open and Load dialogs.
QString PictureFilter();

// Tests replace what the dialogs do.
struct TDialogHooks {
  std::function<void(const QString&)> Message;
  std::function<void(const QString&)> Error;
  std::function<std::optional<QString>(const QString& Filter)> Open;
  std::function<std::optional<QString>(const QString& Filter)> Save;
};
TDialogHooks& DialogHooks();

} // namespace platform
