/*
 * Defines the shared window pointers, which stay null until something assigns them.
 */
#include "TForms.h"

#include "TfmMain.h"

TfmMain* fmMain = nullptr;
TfmTextSearch* fmTextSearch = nullptr;
TfmShowText* fmShowText = nullptr;
TfmImageSearch* fmImageSearch = nullptr;
TfmSearchRect* fmSearchRect = nullptr;

TForms::TForms() {}
TForms::~TForms() {}
