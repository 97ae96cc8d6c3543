// A spin edit with free text: a non-number reads as 0, no bounds when min = max = 0, and a
// change event whenever its text changes.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace platform {

class TSpinEdit : public QWidget {
  Q_OBJECT
public:
  explicit TSpinEdit(QWidget* Parent = nullptr);

  int Value() const;        // 0 when the text is not an integer
  void SetValue(int Value); // sets the text; Change only when the text changes
  // Value + Delta, stopping at the ends of int: the control has no bounds, but int has.
  void StepBy(int Delta);
  QString Text() const;
  void SetText(const QString& Text);
  QLineEdit* Edit() const { return FEdit; }

  QToolButton* UpButton() const { return FUp; }
  QToolButton* DownButton() const { return FDown; }

signals:
  void Change();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override; // arrow keys step by 1
  void resizeEvent(QResizeEvent* Event) override;

private:
  QLineEdit* FEdit;
  QToolButton* FUp;
  QToolButton* FDown;
};

} // namespace platform
