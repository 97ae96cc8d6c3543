// The text display dialog: one edit box with a string for the user to copy.
#pragma once

#include <QDialog>

class QLineEdit;

class TfmShowText : public QDialog {
  Q_OBJECT
public:
  explicit TfmShowText(QWidget* Parent = nullptr);

  // Centred on the desktop, modal; returns when the user closes it.
  void ShowModal();

  QLineEdit* etText = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;

private:
  void FitOuterSize(); // outer size 336 x 65 whatever the frame
};
