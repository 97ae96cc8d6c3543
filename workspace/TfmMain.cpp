#include "TfmMain.h"

#include <QShowEvent>

#include "TfmChild.h"
#include "hotkey.h"

TfmMain::TfmMain(QWidget* Parent) : QMainWindow(Parent) {}
TfmMain::~TfmMain() = default;
TfmChild* TfmMain::ActiveChild() const {
  return nullptr;
}
int TfmMain::ChildCount() const {
  return 0;
}
TfmChild* TfmMain::NewChild() {
  return nullptr;
}
void TfmMain::FormCreate() {}
void TfmMain::FormShow() {}
bool TfmMain::FormClose() {
  return true;
}
void TfmMain::FormDestroy() {}
void TfmMain::mmOpenFFClick() {}
void TfmMain::mmCopyCBClick() {}
void TfmMain::estsearch1Click() {}
void TfmMain::Showimagewindow1Click() {}
void TfmMain::Showsearchrectwindow1Click() {}
void TfmMain::WMHotKey(int) {}
QString TfmMain::StartupFile() {
  return {};
}
void TfmMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
}
void TfmMain::closeEvent(QCloseEvent* Event) {
  QMainWindow::closeEvent(Event);
}
