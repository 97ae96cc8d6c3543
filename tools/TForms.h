// The program's windows, created in start-up order and reachable by their names.
#pragma once

#include <memory>

class TfmMain;
class TfmTextSearch;
class TfmShowText;
class TfmImageSearch;
class TfmSearchRect;
class TfmMagnifier;
class QWidget;

extern TfmMain* fmMain;
extern TfmTextSearch* fmTextSearch;
extern TfmShowText* fmShowText;
extern TfmImageSearch* fmImageSearch;
extern TfmSearchRect* fmSearchRect;
extern TfmMagnifier* fmMagnifier;

// F3 and Ctrl+F: Find in the search tool that has the focus, else in the one used last (the
// text tool at first).
void FindInCurrentTool();
QWidget* LastSearchTool();

// Owns the five windows: fmMain, fmTextSearch, fmShowText, fmImageSearch, fmSearchRect, created
// in that order; destroys them and clears the names. One at a time.
class TForms {
public:
  TForms();
  ~TForms();
  TForms(const TForms&) = delete;
  TForms& operator=(const TForms&) = delete;

private:
  std::unique_ptr<TfmMain> FMain;
};
