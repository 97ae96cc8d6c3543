// At 192 dpi (the font resolution of a high-density screen) the tools grow with their font, no
// caption is wider than its control, and screenshots stay one picture pixel per screen pixel.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>

#include "TfmImageSearch.h"
#include "TfmMagnifier.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"
#include "ToolSupport.h"
#include "tools_fixture.h"

namespace {

// Before the application object exists, as a user's desktop setting would be.
const bool HighDpi = (qputenv("QT_FONT_DPI", "192"), true);

class HighDpiTest : public ToolsTest {};

// The room a control gives its caption.
int CaptionRoom(QWidget* W) {
  // Only a check box gives up room here, for its indicator and the gap beside it, as the style
  // measures them for this very control. Other controls count with their full width, frame and
  // padding included.
  if (auto* Box = qobject_cast<QCheckBox*>(W)) {
    QStyleOptionButton Option;
    Option.initFrom(Box);
    const int Indicator = Box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &Option, Box);
    const int Spacing = Box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &Option, Box);
    return W->width() - Indicator - Spacing;
  }
  return W->width();
}

// An empty result makes the caller skip the widget, which is how kinds not listed here drop out.
// Check boxes and push buttons both come through QAbstractButton.
QString Caption(QWidget* W) {
  if (auto* B = qobject_cast<QAbstractButton*>(W)) return B->text();
  if (auto* L = qobject_cast<QLabel*>(W)) return L->text();
  if (auto* G = qobject_cast<QGroupBox*>(W)) return G->title();
  if (auto* E = qobject_cast<QLineEdit*>(W)) return E->text();
  return {};
}

TEST_F(HighDpiTest, NoCaptionIsWiderThanItsControl) {
  ASSERT_TRUE(HighDpi);
  ASSERT_EQ(DesignScale(), 2.0);
  // The sizes are twice the design: the image tool is 225 x 203 at scale 1, so 450 x 406 here.
  EXPECT_EQ(fmTextSearch->size(), QSize(450, 856));
  EXPECT_EQ(fmSearchRect->size(), QSize(450, 172));
  EXPECT_EQ(fmImageSearch->size(), QSize(450, 406));
  int Checked = 0;
  for (QWidget* Form : {static_cast<QWidget*>(fmTextSearch), static_cast<QWidget*>(fmImageSearch),
                        static_cast<QWidget*>(fmSearchRect), static_cast<QWidget*>(fmMagnifier),
                        static_cast<QWidget*>(fmShowText), static_cast<QWidget*>(fmMain)})
    for (QWidget* W : Form->findChildren<QWidget*>()) {
      const QString Text = Caption(W);
      // Children whose names begin with qt_ are Qt's own parts of a control, not designed ones.
      if (Text.isEmpty() || W->objectName().startsWith(QLatin1String("qt_"))) continue;
      ++Checked;
      EXPECT_LE(W->fontMetrics().horizontalAdvance(Text), CaptionRoom(W))
          << Form->objectName().toStdString() << "." << W->objectName().toStdString() << " \""
          << Text.toStdString() << "\"";
      // Inside its parent, so nothing cuts it off either.
      if (W->parentWidget() && !W->isWindow()) {
        // geometry() is in the parent's coordinates, as rect() is; a window's would be in screen
        // coordinates, so windows are left out.
        EXPECT_TRUE(W->parentWidget()->rect().contains(W->geometry()))
            << Form->objectName().toStdString() << "." << W->objectName().toStdString();
      }
    }
  // Without a lower bound the test would also pass if the loop found no captions at all.
  EXPECT_GT(Checked, 30);
}

TEST_F(HighDpiTest, ScreenshotsStayOnePicturePixelPerScreenPixel) {
  const QImage Picture = TestPicture(90, 60);
  TfmChild* W = OpenPicture(Picture);
  EXPECT_EQ(W->Image->size(), Picture.size());
  // Both sides go to one format first, since images of different formats do not compare equal.
  const QImage Grab = W->Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Grab.size(), Picture.size());
  EXPECT_EQ(Grab, formstest::FormsTest::Shown(W).convertToFormat(QImage::Format_RGB32));
}

TEST_F(HighDpiTest, AGrownImageToolKeepsToTheDesignAtItsScale) {
  TfmChild* W = OpenPicture(TestPicture(320, 220));
  W->ImageMouseDown(Qt::LeftButton, Qt::LeftButton, 5, 5);
  W->ImageMouseMove(Qt::LeftButton, 305, 205);
  W->ImageMouseUp(Qt::LeftButton, Qt::NoButton, 305, 205);
  // The drag runs from 5,5 to 305,205, which cuts 300 x 200. The pattern is not doubled with the
  // tool, and the grown tool has room for it without growing further.
  EXPECT_EQ(fmImageSearch->Image->size(), QSize(300, 200));
  EXPECT_EQ(fmImageSearch->size(), QSize(450, 406));
}

} // namespace
