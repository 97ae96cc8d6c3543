// With Qt scaling the whole interface by 2 (QT_SCALE_FACTOR=2), a screenshot is still shown one
// picture pixel per screen pixel, and the pointer still speaks in picture pixels.
#include <QMouseEvent>

#include "TfmImageSearch.h"
#include "tools_fixture.h"

namespace {

const bool Scaled = (qputenv("QT_SCALE_FACTOR", "2"), true);

class ScaleFactorTest : public ToolsTest {};

TEST_F(ScaleFactorTest, PixelsAreShownAsTheyAre) {
  ASSERT_TRUE(Scaled);
  const QImage Picture = TestPicture(90, 60);
  TfmChild* W = OpenPicture(Picture);
  ASSERT_EQ(W->Image->devicePixelRatioF(), 2.0);
  const QImage Grab = W->Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Grab.size(), Picture.size());
  EXPECT_EQ(Grab, formstest::FormsTest::Shown(W).convertToFormat(QImage::Format_RGB32));
  // Half a logical unit is one screen pixel: logical (10, 5) is picture pixel (20, 10).
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(10.25, 5.25),
                    W->Image->mapToGlobal(QPointF()), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(W->Image, &Press);
  EXPECT_EQ(W->DragStart(), QPoint(20, 10));
}

} // namespace
