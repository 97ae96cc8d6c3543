// A drop-down list of the screen's font faces, items "face=TA", "face=TS" or "face=R".
#pragma once

#include <QComboBox>
#include <QString>

#include "text_rendering.h"

namespace platform {

class TFontPreview;

class TscFontComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TscFontComboBox(QWidget* Parent = nullptr);

  // Index of an item text, -1 when absent.
  int IndexOf(const QString& ItemText) const;
  int ItemIndex() const { return currentIndex(); }
  // Selects by index without raising Change.
  void SetItemIndex(int Index);
  // Bare face name or whole item text after a choice; empty until one.
  QString FontName() const { return FFontName; }
  // Selects the first item containing Name + "="; raises nothing; no match leaves all as it was.
  void SetFontName(const QString& Name);

  QString PreviewText;
  // How the preview draws its text (at 20 pixels): the rendering the search uses.
  funcs::TTextRendering PreviewRendering;
  // The preview window (240 x 60), shown beside the dropped-down list.
  QWidget* Preview() const;
  void hidePopup() override;

signals:
  // The user chose a face.
  void Change();

private:
  void ShowPreview(int Index);
  QString FFontName;
  TFontPreview* FPreview = nullptr;
};

} // namespace platform
