// The main window's status bar: where the pointer is on the picture and the pixel's colour,
// the active screenshot's pattern and search rectangle, and the hits of the last Find.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

class QLabel;
class QStatusBar;
class TfmChild;

// The texts, one function each so that tests and the labels agree.
QString PointerText(int X, int Y);                // "x 10, y 20"
QString PixelText(int R, int G, int B);           // "RGB 255,128,0 #FF8000"
QString PatternSizeText(int Width, int Height);   // "Pattern 40 x 20"
QString SearchRectSizeText(const std::string& R); // "Rect 0,0,640,480"
QString HitsText(int Hits);                       // "no hit", "1 hit", "3 hits"
int HitCount(const std::string& ResultText);

class TWorkbenchStatus : public QObject {
  Q_OBJECT
public:
  explicit TWorkbenchStatus(QStatusBar* Bar);

  // Follows a new screenshot window: the pointer over it, and its pattern and rectangle while
  // it is the active one.
  void Watch(TfmChild* Window);
  void ShowActive(TfmChild* Window);
  // The result text of a Find on the active window.
  void ShowResult(const std::string& ResultText);
  void Refresh();

  QLabel* lbPosition = nullptr;
  QLabel* lbPixel = nullptr;
  QLabel* lbPatternSize = nullptr;
  QLabel* lbRectSize = nullptr;
  QLabel* lbHits = nullptr;

private:
  void ShowPointer(TfmChild* Window, int X, int Y);

  QPointer<TfmChild> FActive;
};
