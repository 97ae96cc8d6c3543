// The text search tool: face, size, colour, styles and text; Find and Get font.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "textfont.h"
#include "types.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfmChild;
namespace platform {
class TColorSelector;
class TSpinEdit;
class TscFontComboBox;
} // namespace platform

// The face name in a font combo item text or FontName value ("Tahoma" when empty).
std::string FontNameFromItem(const std::string& S);
void MakeSFont(const std::string& Name, int Size, funcs::TColor Color, std::uint8_t Style,
               funcs::TSFont& Font);

// The window's sample label takes the tool's font and text.
void ApplySampleFont(TfmChild* Window);
// The tool takes the window's sample label: font, text, visibility, then position.
void LoadTextToolFromSample(TfmChild* Window);

class TfmTextSearch : public QWidget {
  Q_OBJECT
public:
  explicit TfmTextSearch(QWidget* Parent = nullptr);

  // Listens to a screenshot window: its sample label on activation, the label's moves and
  // arrow keys, and the colour pick while the selector is in pick mode.
  void Watch(TfmChild* Window);

  void FormCreate();
  void SetFontControls(const std::string& Name, int Size, funcs::TColor Color, std::uint8_t Style);
  // The font settings string Get font shows.
  QString FontSettingsString() const;
  // The font and rendering the controls say, at the screen's DPI; false with a message when
  // the size box holds no size a screen shows.
  bool ReadLook(platform::TTextLook& Look, std::string& Error) const;
  // Auto is the first choice of cbRendering; the named renderings follow in their order.
  bool AutoChosen() const;

  void cbFontChange();
  void seSizeChange();
  void csColorClick();
  void csColorChangeColor();
  void cbBoldClick();
  void cbItalicClick();
  void cbUnderlineClick();
  void cbStrikeOutClick();
  void etTextChange();
  void cbShowClick();
  void seXChange();
  void seYChange();
  void SpeedButton1Click(); // Find
  void SpeedButton2Click(); // Get font
  void btGetResultClick();
  void cbDifferenceClick();
  // The result text of the last Find ("" before any).
  QString LastResult;
  void cbRenderingChange();
  void seToleranceChange();

  std::uint8_t StyleFlags = 0;

  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  platform::TscFontComboBox* cbFont = nullptr;
  QLabel* Label3 = nullptr;
  platform::TColorSelector* csColor = nullptr;
  QLabel* Label2 = nullptr;
  platform::TSpinEdit* seSize = nullptr;
  QCheckBox* cbBold = nullptr;
  QCheckBox* cbUnderline = nullptr;
  QCheckBox* cbItalic = nullptr;
  QCheckBox* cbStrikeOut = nullptr;
  QLabel* etTextLabel = nullptr;
  QLineEdit* etText = nullptr;
  QCheckBox* cbFirst = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* cbShow = nullptr;
  QLabel* Label4 = nullptr;
  platform::TSpinEdit* seX = nullptr;
  QLabel* Label5 = nullptr;
  platform::TSpinEdit* seY = nullptr;
  QPushButton* btGetResult = nullptr;
  QCheckBox* cbDifference = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* lbRendering = nullptr;
  QComboBox* cbRendering = nullptr;
  QLabel* lbTolerance = nullptr;
  QSpinBox* seTolerance = nullptr; // -1: the tolerance fitted to the rendering
  QLabel* lbMessage = nullptr;

private:
  void RefreshSample();
};
