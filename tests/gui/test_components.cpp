// The colour selector and the font combo box, as the tools rely on them.
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "colorselector.h"
#include "fontcombobox.h"

namespace {

using platform::TColorSelector;
using platform::TscFontComboBox;

// Exercises the colour selector and the font combo box without the program's main window, sending
// mouse and key events and counting signals with spies. The colour tests share one visible
// Selector, whose palette is a separate window: Palette() is null again once it has closed and
// pending events have run, so a test opens it, finds a button, clicks, runs events and then
// checks. The font tests create their own combo box, and two of them replace its list with fixed
// items to have known indices. The rule behind the signal counts is that values set in code are
// silent, while a user's change is reported.
class ColorSelectorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Selector.setGeometry(20, 20, 49, 21);
    Selector.show();
    // Lets the widget be shown and placed before a test compares global positions.
    QApplication::processEvents();
  }
  void TearDown() override {
    // A test may end with the palette open, even as a popup that takes the input; closing it keeps
    // it from reaching into the next test.
    if (QWidget* P = Selector.Palette()) P->close();
  }
  // The palette's button of a colour.
  QToolButton* PaletteButton(const char* Name) const {
    // The palette must be open, as it is dereferenced here. Names are matched exactly, in the
    // lower-case form "#ff0000".
    for (auto* B : Selector.Palette()->findChildren<QToolButton*>())
      if (B->accessibleName() == Name) return B;
    // Callers assert on null before they click.
    return nullptr;
  }
  TColorSelector Selector;
};

TEST_F(ColorSelectorTest, SetColorRedrawsAndRaisesNothing) {
  QSignalSpy Clicks(&Selector, &TColorSelector::Click);
  QSignalSpy Changes(&Selector, &TColorSelector::ChangeColor);
  // TColor holds blue, green, red from the high byte down: 0x0080FF is blue 0, green 128, red 255,
  // hence the pixel (255, 128, 0) below.
  Selector.SetColor(0x0080FF);
  EXPECT_EQ(Selector.Color(), 0x0080FFu);
  const QImage Drawn = Selector.grab().toImage();
  EXPECT_EQ(Drawn.pixel(10, 10), qRgb(255, 128, 0));
  EXPECT_EQ(Clicks.count(), 0);
  EXPECT_EQ(Changes.count(), 0);
}

TEST_F(ColorSelectorTest, ClickOpensThePaletteBelowThenRaisesClick) {
  const struct {
    const char* Way;
    std::function<void()> Do;
  } Ways[] = {
      {"click", [this] { QTest::mouseClick(&Selector, Qt::LeftButton); }},
      {"space", [this] { QTest::keyClick(&Selector, Qt::Key_Space); }},
      {"enter", [this] { QTest::keyClick(&Selector, Qt::Key_Return); }},
  };
  for (const auto& W : Ways) {
    bool OpenWhenClicked = false;
    // Records the palette's state at the moment of the signal; checking after the click could not
    // tell which came first.
    auto C = QObject::connect(&Selector, &TColorSelector::Click, [&] {
      OpenWhenClicked = Selector.Palette() && Selector.Palette()->isVisible();
    });
    W.Do();
    // The handler refers to a variable of this round, so it must be gone before the next one.
    QObject::disconnect(C);
    EXPECT_TRUE(OpenWhenClicked) << W.Way;
    ASSERT_NE(Selector.Palette(), nullptr) << W.Way;
    // The palette's top-left corner meets the selector's bottom-left one, 21 pixels below its top.
    EXPECT_EQ(Selector.Palette()->mapToGlobal(QPoint(0, 0)),
              Selector.mapToGlobal(QPoint(0, Selector.height())));
    Selector.Palette()->close();
    // Lets the closing finish, so that the next way of opening starts without a palette.
    QApplication::processEvents();
  }
}

TEST_F(ColorSelectorTest, ChoosingADifferentColourRaisesChangeColorAfterItIsSet) {
  QTest::mouseClick(&Selector, Qt::LeftButton);
  // Starts as neither black nor red, so a handler that never ran cannot pass for one that saw the
  // new colour.
  funcs::TColor SeenInHandler = 1;
  QObject::connect(&Selector, &TColorSelector::ChangeColor,
                   [&] { SeenInHandler = Selector.Color(); });
  QSignalSpy Changes(&Selector, &TColorSelector::ChangeColor);

  // Black again: nothing.
  QToolButton* Black = PaletteButton("#000000");
  ASSERT_NE(Black, nullptr);
  QTest::mouseClick(Black, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Changes.count(), 0);
  EXPECT_EQ(Selector.Palette(), nullptr);

  // The first choice closed the palette, and its buttons went with it; it has to be opened and
  // searched again.
  QTest::mouseClick(&Selector, Qt::LeftButton);
  QToolButton* Red = PaletteButton("#ff0000");
  ASSERT_NE(Red, nullptr);
  QTest::mouseClick(Red, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Changes.count(), 1);
  // The handler reads Color() itself, so this proves that the new value was stored before the
  // signal was raised.
  EXPECT_EQ(SeenInHandler, funcs::clRed);
  EXPECT_EQ(Selector.Color(), funcs::clRed);
}

TEST_F(ColorSelectorTest, APressElsewhereClosesThePaletteAndStillArrives) {
  QPushButton Other("Other");
  Other.setGeometry(200, 200, 80, 24);
  Other.show();
  QApplication::processEvents();
  QSignalSpy Pressed(&Other, &QPushButton::pressed);

  QTest::mouseClick(&Selector, Qt::LeftButton);
  ASSERT_NE(Selector.Palette(), nullptr);
  // A popup would take the outside press for itself; opened by mouse, the palette is another kind
  // of window, so the press can reach the button.
  EXPECT_NE(Selector.Palette()->windowType(), Qt::Popup);
  // Press and release are sent apart, because the palette has to close on the press already.
  QTest::mousePress(&Other, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Selector.Palette(), nullptr);
  EXPECT_EQ(Pressed.count(), 1);
  QTest::mouseRelease(&Other, Qt::LeftButton);

  QTest::mouseClick(&Selector, Qt::LeftButton);
  ASSERT_NE(Selector.Palette(), nullptr);
  // Escape goes to the other window, not to the palette, and must close it all the same.
  QTest::keyClick(&Other, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Selector.Palette(), nullptr);

  // Opened from the keyboard, the palette takes the keys.
  QTest::keyClick(&Selector, Qt::Key_Space);
  ASSERT_NE(Selector.Palette(), nullptr);
  EXPECT_EQ(Selector.Palette()->windowType(), Qt::Popup);
}

TEST_F(ColorSelectorTest, MoreColoursOpensTheColourDialog) {
  QTest::mouseClick(&Selector, Qt::LeftButton);
  auto* More = Selector.Palette()->findChild<QPushButton*>("btMore");
  ASSERT_NE(More, nullptr);
  EXPECT_EQ(More->text(), "More colours...");
  QSignalSpy Changes(&Selector, &TColorSelector::ChangeColor);
  // Queued before the click, because the click does not return until the colour dialog is done.
  // The timer then fires in the dialog's own event loop, where it sets the colour and accepts.
  QTimer::singleShot(0, [] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = qobject_cast<QColorDialog*>(W); D && D->isVisible()) {
        D->setCurrentColor(QColor(1, 2, 3));
        D->accept();
      }
  });
  More->click();
  EXPECT_EQ(Changes.count(), 1);
  // Red 1, green 2, blue 3, with blue in the high byte.
  EXPECT_EQ(Selector.Color(), 0x030201u);
}

TEST(FontComboTest, ListsOneItemPerFaceWithItsKindSorted) {
  TscFontComboBox Combo;
  EXPECT_FALSE(Combo.isEditable());
  ASSERT_GT(Combo.count(), 0);
  EXPECT_EQ(Combo.maxVisibleItems(), 12);
  EXPECT_EQ(Combo.view()->sizeHintForRow(0), 18);
  // The face may not start with '@' nor contain '=' or '[', so "DejaVu Sans=TA" matches, while
  // "@Face=TA" and "Face [Maker]=TA" do not.
  const QRegularExpression Form(QStringLiteral("^[^@=\\[][^=\\[]*=(TA|TS|R)$"));
  QStringList Items;
  for (int I = 0; I < Combo.count(); ++I) {
    Items << Combo.itemText(I);
    EXPECT_TRUE(Form.match(Items.last()).hasMatch()) << Items.last().toStdString();
  }
  QStringList Sorted = Items;
  Sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(Items, Sorted);
  // Returns how many entries it removed. It changes the list, so the comparison of the order comes
  // first.
  EXPECT_EQ(Items.removeDuplicates(), 0);
  // Pinned faces of the test machine: a TrueType face, a symbol face and a raster one.
  EXPECT_GE(Combo.IndexOf("DejaVu Sans=TA"), 0);
  EXPECT_GE(Combo.IndexOf("Standard Symbols PS=TS"), 0);
  // IndexOf wants the whole item, kind included.
  EXPECT_EQ(Combo.IndexOf("DejaVu Sans"), -1);
  bool Raster = false;
  for (const QString& I : Items)
    Raster = Raster || I.endsWith("=R");
  EXPECT_TRUE(Raster);
  // QComboBox by itself selects the first item it is given; this one must start with no choice.
  EXPECT_EQ(Combo.currentIndex(), -1);
  EXPECT_TRUE(Combo.FontName().isEmpty());
}

TEST(FontComboTest, SelectingInCodeRaisesNothing) {
  TscFontComboBox Combo;
  Combo.clear();
  Combo.addItems({"Arial Black=TA", "Arial=TA", "Courier=R", "DejaVu Sans=TA", "Sans=TA"});
  // The spies come after the filling, which may itself move the current index.
  QSignalSpy Changes(&Combo, &TscFontComboBox::Change);
  QSignalSpy Index(&Combo, &QComboBox::currentIndexChanged);

  Combo.SetItemIndex(2);
  EXPECT_EQ(Combo.ItemIndex(), 2);
  // Setting an index selects the item but does not set the font name.
  EXPECT_TRUE(Combo.FontName().isEmpty());

  const struct {
    const char* Name;
    int Index;
    const char* FontName;
  } Cases[] = {
      {"Arial", 1, "Arial=TA"},       {"Courier", 2, "Courier=R"},
      {"Sans", 4, "Sans=TA"},    // the face itself before one that ends in its name
      {"Nothing", 4, "Sans=TA"}, // no match leaves all as it was
      {"Black", 0, "Arial Black=TA"},
  };
  // The cases build on each other: "Nothing" expects index 4 because "Sans" left it there. "Sans"
  // itself must pass over "DejaVu Sans" at index 3, which comes earlier and ends in the same word.
  for (const auto& C : Cases) {
    Combo.SetFontName(C.Name);
    EXPECT_EQ(Combo.ItemIndex(), C.Index) << C.Name;
    EXPECT_EQ(Combo.FontName(), C.FontName) << C.Name;
  }
  // Counts everything since the filling, SetItemIndex included.
  EXPECT_EQ(Changes.count(), 0);
  EXPECT_EQ(Index.count(), 0);
}

TEST(FontComboTest, UsersChoiceRaisesChangeAndThePreviewShowsTheHighlightedFace) {
  TscFontComboBox Combo;
  Combo.clear();
  Combo.addItems({"Courier=R", "DejaVu Sans=TA", "DejaVu Serif=TA"});
  Combo.PreviewText = "Vexilla";
  Combo.show();
  QSignalSpy Changes(&Combo, &TscFontComboBox::Change);
  QString NameInHandler;
  QObject::connect(&Combo, &TscFontComboBox::Change, [&] { NameInHandler = Combo.FontName(); });

  Combo.showPopup();
  QApplication::processEvents();
  // Stands in for the pointer resting on row 1, "DejaVu Sans=TA".
  emit Combo.highlighted(1);
  ASSERT_NE(Combo.Preview(), nullptr);
  EXPECT_TRUE(Combo.Preview()->isVisible());
  EXPECT_EQ(Combo.Preview()->size(), QSize(240, 60));
  const QImage Shown = Combo.Preview()->grab().toImage();
  bool Ink = false;
  // Looks for a pixel that is not white, leaving out two pixels at each edge so that a border does
  // not count as text: in 240 x 60, columns 2 to 237 and rows 2 to 57.
  for (int Y = 0; Y < Shown.height() && !Ink; ++Y)
    for (int X = 2; X < Shown.width() - 2 && !Ink; ++X)
      Ink = Shown.pixel(X, Y) != qRgb(255, 255, 255) && Y > 1 && Y < Shown.height() - 2;
  EXPECT_TRUE(Ink);

  // The keys go to the list, which has the focus while open; Return takes the highlighted row and
  // closes it.
  QTest::keyClick(Combo.view(), Qt::Key_Down);
  QTest::keyClick(Combo.view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(Combo.Preview()->isVisible());
  EXPECT_EQ(Changes.count(), 1);
  // Compared with the current item instead of a fixed row; the point is that FontName is already
  // up to date when Change is raised.
  EXPECT_EQ(NameInHandler, Combo.itemText(Combo.currentIndex()));
}

} // namespace
