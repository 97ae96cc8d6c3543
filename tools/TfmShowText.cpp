#include "TfmShowText.h"

TfmShowText::TfmShowText(QWidget* Parent) : QDialog(Parent) {}
void TfmShowText::ShowModal() {}
