// The search rectangle tool: x, y, w, h of the active screenshot window's search rectangle.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class TfmChild;
namespace platform {
class TSpinEdit;
}

class TfmSearchRect : public QWidget {
  Q_OBJECT
public:
  explicit TfmSearchRect(QWidget* Parent = nullptr);

  // Listens to a screenshot window: after a load the numbers are shown and written back (so
  // the rectangle is drawn); a change of its own rectangle and its activation are shown under
  // the guard.
  void Watch(TfmChild* Window);
  void UpdateFromActiveWindow();
  // UpdateFromActiveWindow with Tag at 1: the numbers follow, nothing is written back.
  void GuardedUpdate();
  void seXChange();
  void SpeedButton1Click(); // Get rectangle
  void SpeedButton2Click(); // Show
  void SpeedButton3Click(); // Hide

  int Tag = 0; // guard: while not 0, seXChange ignores changes

  QCheckBox* cbEnabled = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  platform::TSpinEdit* seX = nullptr;
  platform::TSpinEdit* seY = nullptr;
  platform::TSpinEdit* seW = nullptr;
  platform::TSpinEdit* seH = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
};
