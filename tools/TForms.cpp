#include "TForms.h"

#include "TfmChild.h"
#include "TfmImageSearch.h"
#include "TfmMain.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"

TfmMain* fmMain = nullptr;
TfmTextSearch* fmTextSearch = nullptr;
TfmShowText* fmShowText = nullptr;
TfmImageSearch* fmImageSearch = nullptr;
TfmSearchRect* fmSearchRect = nullptr;

TForms::TForms() {
  FMain = std::make_unique<TfmMain>();
  fmMain = FMain.get();
  // The tools and the dialog are top-level windows owned by the main window.
  fmTextSearch = new TfmTextSearch(fmMain);
  fmShowText = new TfmShowText(fmMain);
  fmImageSearch = new TfmImageSearch(fmMain);
  fmSearchRect = new TfmSearchRect(fmMain);
  fmMain->RegisterTools(fmTextSearch, fmImageSearch, fmSearchRect);
  // Every new screenshot window is heard by the tools in this order: on activation the text
  // tool loads the sample, then the image tool shows the pattern, then the rectangle is shown.
  QObject::connect(fmMain, &TfmMain::ChildAdded, fmMain, [](TfmChild* Child) {
    if (fmTextSearch) fmTextSearch->Watch(Child);
    if (fmImageSearch) fmImageSearch->Watch(Child);
    if (fmSearchRect) fmSearchRect->Watch(Child);
  });
  fmTextSearch->show();
  fmImageSearch->show();
  fmSearchRect->show();
}

TForms::~TForms() {
  // Cleared first: whatever runs while the windows go finds none of them.
  fmSearchRect = nullptr;
  fmImageSearch = nullptr;
  fmShowText = nullptr;
  fmTextSearch = nullptr;
  fmMain = nullptr;
  FMain.reset();
}
