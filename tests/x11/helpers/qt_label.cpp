// A plain Qt Widgets program for the text tests: one label in the application's default font,
// black on white, at a given place. Prints "FAMILY;POINTS" of that font once it is shown.
// Usage: qt_label X Y TEXT
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication App(argc, argv);
  const QStringList Args = App.arguments();
  if (Args.size() != 4) return 2;
  QLabel Label(Args[3]);
  Label.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  Label.setAutoFillBackground(true);
  QPalette Palette = Label.palette();
  Palette.setColor(QPalette::Window, Qt::white);
  Palette.setColor(QPalette::WindowText, Qt::black);
  Label.setPalette(Palette);
  Label.setContentsMargins(10, 10, 10, 10);
  Label.move(Args[1].toInt(), Args[2].toInt());
  Label.show();
  QTimer::singleShot(200, [&] {
    const QFontInfo Info(Label.font());
    std::printf("%s;%g\n", Info.family().toUtf8().constData(), Label.font().pointSizeF());
    std::fflush(stdout);
  });
  return App.exec();
}
