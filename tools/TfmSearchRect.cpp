#include "TfmSearchRect.h"

TfmSearchRect::TfmSearchRect(QWidget* Parent) : QWidget(Parent) {}
void TfmSearchRect::UpdateFromActiveWindow() {}
void TfmSearchRect::seXChange() {}
void TfmSearchRect::SpeedButton1Click() {}
void TfmSearchRect::SpeedButton2Click() {}
void TfmSearchRect::SpeedButton3Click() {}
