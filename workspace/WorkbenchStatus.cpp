/*
 * Turns pointer moves, pattern and rectangle changes and Find results into the texts of the status
 * bar's labels. Watch connects a screenshot window's signals, and ShowActive picks the window
 * whose pattern and rectangle Refresh reads. Pointer moves go straight to ShowPointer with the
 * window that sent them, whether or not it is the active one.
 */
#include "WorkbenchStatus.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

#include "TfmChild.h"
#include "funcs.h"

QString PointerText(int X, int Y) {
  return QCoreApplication::translate("TWorkbenchStatus", "x %1, y %2").arg(X).arg(Y);
}

QString PixelText(int R, int G, int B) {
  // Pads to two digits, so 10 becomes "0A" and the three parts always make six digits for values
  // from 0 to 255.
  const auto Hex = [](int V) {
    return QStringLiteral("%1").arg(V, 2, 16, QLatin1Char('0')).toUpper();
  };
  return QCoreApplication::translate("TWorkbenchStatus", "RGB %1,%2,%3 #").arg(R).arg(G).arg(B) +
         Hex(R) + Hex(G) + Hex(B);
}

QString PatternSizeText(int Width, int Height) {
  return QCoreApplication::translate("TWorkbenchStatus", "Pattern %1 x %2").arg(Width).arg(Height);
}

QString SearchRectSizeText(const std::string& R) {
  return QCoreApplication::translate("TWorkbenchStatus", "Rect %1").arg(QString::fromStdString(R));
}

QString HitsText(int Hits) {
  if (Hits == 0) return QCoreApplication::translate("TWorkbenchStatus", "no hit");
  if (Hits == 1) return QCoreApplication::translate("TWorkbenchStatus", "1 hit");
  return QCoreApplication::translate("TWorkbenchStatus", "%1 hits").arg(Hits);
}

int HitCount(const std::string& ResultText) {
  return static_cast<int>(funcs::ResultTextToEdgeRects(ResultText).size());
}

// The labels and this object are children of Bar, which deletes them. QT_TR_NOOP marks the
// literals for translation, since tr inside Add sees only variables.
TWorkbenchStatus::TWorkbenchStatus(QStatusBar* Bar) : QObject(Bar) {
  const auto Add = [Bar](const char* Name, const char* Accessible, const char* Tip) {
    auto* Label = new QLabel(Bar);
    Label->setObjectName(QString::fromLatin1(Name));
    Label->setAccessibleName(tr(Accessible));
    Label->setToolTip(tr(Tip));
    Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Bar->addPermanentWidget(Label);
    return Label;
  };
  lbPosition = Add("lbPosition", QT_TR_NOOP("Pointer position"),
                   QT_TR_NOOP("The pointer's position on the picture"));
  lbPixel = Add("lbPixel", QT_TR_NOOP("Pixel colour"),
                QT_TR_NOOP("The colour of the screenshot's pixel under the pointer"));
  lbPatternSize =
      Add("lbPatternSize", QT_TR_NOOP("Pattern size"), QT_TR_NOOP("The size of the image pattern"));
  lbRectSize = Add("lbRectSize", QT_TR_NOOP("Search rectangle"),
                   QT_TR_NOOP("The search rectangle: x,y,w,h"));
  lbHits = Add("lbHits", QT_TR_NOOP("Hits"), QT_TR_NOOP("How many hits the last Find had"));
}

void TWorkbenchStatus::Watch(TfmChild* Window) {
  // Qt drops the connection when either object is destroyed, so the captured Window pointer can't
  // outlive its window here. A second Watch on the same window would connect everything twice.
  connect(Window, &TfmChild::ImagePointerMoved, this,
          [this, Window](int X, int Y) { ShowPointer(Window, X, Y); });
  // The list compiles only while all four signals have the same signature.
  for (auto Signal : {&TfmChild::ScreenshotLoaded, &TfmChild::SearchRectChanged,
                      &TfmChild::SearchRectSet, &TfmChild::PatternChanged})
    connect(Window, Signal, this, [this, Window] {
      // A change in a background window is skipped; ShowActive reads its current values on
      // activation.
      if (Window == FActive) Refresh();
    });
}

void TWorkbenchStatus::ShowActive(TfmChild* Window) {
  // Must run before FActive changes: the hits belong to the previous window, while reactivating
  // the same one keeps them.
  if (Window != FActive) lbHits->clear();
  FActive = Window;
  Refresh();
}

void TWorkbenchStatus::ShowResult(const std::string& ResultText) {
  lbHits->setText(HitsText(HitCount(ResultText)));
}

void TWorkbenchStatus::Refresh() {
  // FActive is null after ShowActive(nullptr) and also once the active window has been destroyed.
  if (!FActive) {
    for (QLabel* L : {lbPosition, lbPixel, lbPatternSize, lbRectSize, lbHits})
      L->clear();
    return;
  }
  const platform::TBitmap& P = FActive->Pattern();
  lbPatternSize->setText(PatternSizeText(P.Width(), P.Height()));
  std::string R;
  funcs::RectToText(GetSearchRect(FActive), R);
  lbRectSize->setText(SearchRectSizeText(R));
}

void TWorkbenchStatus::ShowPointer(TfmChild* Window, int X, int Y) {
  const QImage& Shot = Window->Screenshot().Image();
  // In a picture 640 wide, x runs from 0 to 639; with an empty image no position is valid, so both
  // labels go blank.
  if (!Shot.valid(X, Y)) {
    lbPosition->clear();
    lbPixel->clear();
    return;
  }
  lbPosition->setText(PointerText(X, Y));
  const QRgb C = Shot.pixel(X, Y);
  lbPixel->setText(PixelText(qRed(C), qGreen(C), qBlue(C)));
}
