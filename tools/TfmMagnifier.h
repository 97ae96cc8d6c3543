// The magnifier: the pixels around the pointer on a screenshot, enlarged with a pixel grid.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QSpinBox;
class QLabel;
class TfmChild;

// The enlarged pixels, painted by the magnifier.
class TMagnifierView : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  // The picture and the pixel at the centre; Factor screen pixels per picture pixel.
  void Show(const QImage& Picture, QPoint Centre, int Factor);
  QPoint Centre() const { return FCentre; }
  int Factor() const { return FFactor; }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  QImage FPicture;
  QPoint FCentre{-1, -1};
  int FFactor = 8;
};

class TfmMagnifier : public QWidget {
  Q_OBJECT
public:
  explicit TfmMagnifier(QWidget* Parent = nullptr);

  // Follows the pointer over a screenshot window.
  void Watch(TfmChild* Window);
  void ShowAt(TfmChild* Window, int X, int Y);

  static constexpr int MinFactor = 4;
  static constexpr int MaxFactor = 16;

  QSpinBox* seMagnification = nullptr;
  QLabel* lbMagnification = nullptr;
  TMagnifierView* pbMagnified = nullptr;

private:
  void Refresh();

  QPointer<TfmChild> FWindow;
  QPoint FAt{-1, -1};
};
