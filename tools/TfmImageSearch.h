// The image search tool: the active screenshot window's pattern; Find, Save and Load.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class TfmChild;
namespace platform {
class TColorSelector;
enum class TPictureFormat;
} // namespace platform

// The paint box that shows the pattern.
class TPaintBox : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;

signals:
  void Paint();

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// ".bmp" appended unless the name already ends in exactly ".bmp".
QString PatternFileName(const QString& Chosen);
// Save as...: a name ending in .png (any case) writes PNG; any other the BMP of Save, named as
// Save names it.
QString SaveAsFileName(const QString& Chosen, platform::TPictureFormat& Format);
// Where Find writes the pattern: beside the executable, or the cache folder when that is not
// writable.
QString WorkFilePath();

// The image tool and its paint box take the size of the window's pattern and show it.
void ShowPatternInTool(TfmChild* Window);

class TfmImageSearch : public QWidget {
  Q_OBJECT
public:
  explicit TfmImageSearch(QWidget* Parent = nullptr);

  // Listens to a screenshot window: its pattern on activation and after a drag, and the colour
  // pick while the selector is in pick mode.
  void Watch(TfmChild* Window);

  void SpeedButton1Click(); // Find
  void SpeedButton2Click(); // Save
  void SpeedButton3Click(); // Load
  void btnSaveAsClick();    // Save as...: BMP or PNG by the chosen name
  void ImagePaint();
  void csColorClick();
  void csColorChangeColor();
  void btGetResultClick();
  // The result text of the last Find ("" before any).
  QString LastResult;
  // Client size of the window (the designed 225 x 203 at start).
  void SetClientSize(int Width, int Height);
  // Client area max(w + 14, 225) x max(h + 50, 203), paint box w x h, repainted.
  void FitToPattern(int Width, int Height);

  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  QPushButton* btnSaveAs = nullptr;
  QCheckBox* cbFirst = nullptr;
  QCheckBox* cbTrans = nullptr;
  QLabel* Label3 = nullptr;
  platform::TColorSelector* csColor = nullptr;
  TPaintBox* Image = nullptr;
  QPushButton* btGetResult = nullptr;
};
