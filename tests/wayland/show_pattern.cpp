// A window that shows a known picture, for the tests on a Wayland desktop: natively with
// QT_QPA_PLATFORM=wayland, through XWayland with =xcb.
//   wayland_show_pattern NAME   (title and app id / class NAME)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>

#include "show_pattern.h"

namespace {

class TPatternWindow : public QRasterWindow {
protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    Painter.drawImage(0, 0, waylandtest::PatternPicture());
  }
};

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QGuiApplication App(argc, argv);
  const QString Name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pattern");
  QGuiApplication::setApplicationName(Name);
  QGuiApplication::setDesktopFileName(Name);
  TPatternWindow Window;
  Window.setTitle(Name);
  Window.setFlag(Qt::FramelessWindowHint);
  Window.resize(waylandtest::PatternPicture().size());
  Window.show();
  return App.exec();
}
