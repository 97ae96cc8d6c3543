// A colour button with a drop-down palette.
#pragma once

#include <QPointer>
#include <QWidget>

#include "types.h"

namespace platform {

class TColorSelector : public QWidget {
  Q_OBJECT
public:
  explicit TColorSelector(QWidget* Parent = nullptr);

  funcs::TColor Color() const { return FColor; }
  // Redraws; raises nothing.
  void SetColor(funcs::TColor Color);

  int Tag = 0; // free for the owner

  // The open drop-down palette, or none.
  QWidget* Palette() const;
  // What a choice in the palette does: sets the colour and raises ChangeColor if it differs.
  void Choose(funcs::TColor Color);

signals:
  // After the palette has been opened by a click, Space or Enter.
  void Click();
  // Only when the user chose a colour that differs from the current one (already set).
  void ChangeColor();

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void DropDown(bool ForKeyboard);
  funcs::TColor FColor = funcs::clBlack;
  QPointer<QWidget> FPalette;
};

} // namespace platform
