// The search rectangle tool: x, y, w, h of the active screenshot window's search rectangle.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
namespace platform {
class TSpinEdit;
}

class TfmSearchRect : public QWidget {
  Q_OBJECT
public:
  explicit TfmSearchRect(QWidget* Parent = nullptr);

  void UpdateFromActiveWindow();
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
