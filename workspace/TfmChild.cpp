#include "TfmChild.h"

#include <QEvent>

TfmChild::TfmChild(QWidget* Parent) : QWidget(Parent) {}
TfmChild::~TfmChild() = default;
void TfmChild::LoadFromFile(const QString&) {}
void TfmChild::LoadFromClipboard(int) {}
void TfmChild::FormCreate() {}
void TfmChild::FormResize() {}
void TfmChild::FormClose() {}
void TfmChild::ResetSearchRect() {}
void TfmChild::SpeedButton1Click() {}
void TfmChild::XSlider1MouseMove(Qt::MouseButtons, int, int) {}
void TfmChild::XSlider2MouseMove(Qt::MouseButtons, int, int) {}
void TfmChild::YSlider1MouseMove(Qt::MouseButtons, int, int) {}
void TfmChild::YSlider2MouseMove(Qt::MouseButtons, int, int) {}
void TfmChild::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
}
void TfmChild::closeEvent(QCloseEvent* Event) {
  QWidget::closeEvent(Event);
}
bool TfmChild::eventFilter(QObject* Watched, QEvent* Event) {
  return QWidget::eventFilter(Watched, Event);
}
void TfmChild::NotifySearchRectTool() {}
void TfmChild::LoadScreenshot(const platform::TBitmap&) {}

void DrawBitmapOnImage(TfmChild*, const platform::TBitmap&) {}
void CopyScreenshot(TfmChild*, platform::TBitmap&) {}
void SetSearchRect(TfmChild*, funcs::TRect) {}
funcs::TRect GetSearchRect(TfmChild* Window) {
  return Window->rcSearch;
}
void DrawSearchRect(TfmChild*) {}
void HideMarks(TfmChild*) {}
