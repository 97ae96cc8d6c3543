#include "TForms.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include "TApplication.h"
#include "TfmChild.h"
#include "TfmImageSearch.h"
#include "TfmMagnifier.h"
#include "TfmMain.h"
#include "TfmSearchRect.h"
#include "TfmShowText.h"
#include "TfmTextSearch.h"

TfmMain* fmMain = nullptr;
TfmTextSearch* fmTextSearch = nullptr;
TfmShowText* fmShowText = nullptr;
TfmImageSearch* fmImageSearch = nullptr;
TfmSearchRect* fmSearchRect = nullptr;
TfmMagnifier* fmMagnifier = nullptr;

namespace {

QPointer<QWidget> LastTool;

// The search tool a widget lies in, or none.
QWidget* SearchToolOf(QWidget* W) {
  if (!W) return nullptr;
  QWidget* Window = W->window();
  if (Window == fmTextSearch || Window == fmImageSearch) return Window;
  return nullptr;
}

// The tool windows' shortcuts reach them from every window of the program.
void AddFindKeys() {
  for (const QKeySequence& Key : {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_F)}) {
    auto* Shortcut = new QShortcut(Key, fmMain);
    Shortcut->setObjectName(Key == QKeySequence(Qt::Key_F3) ? QStringLiteral("scFindF3")
                                                            : QStringLiteral("scFindCtrlF"));
    Shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(Shortcut, &QShortcut::activated, fmMain,
                     [] { RunGuarded([] { FindInCurrentTool(); }); });
  }
}

// A click or a key in a search tool makes it the one used last (a tool that only got the focus
// by being shown is not used).
class TToolUse : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type Type = Event->type();
    if ((Type == QEvent::MouseButtonPress || Type == QEvent::KeyPress) && Watched->isWidgetType())
      if (QWidget* Tool = SearchToolOf(static_cast<QWidget*>(Watched))) LastTool = Tool;
    return QObject::eventFilter(Watched, Event);
  }
};

} // namespace

QWidget* LastSearchTool() {
  return LastTool;
}

void FindInCurrentTool() {
  QWidget* Tool = SearchToolOf(QApplication::focusWidget());
  if (!Tool) Tool = SearchToolOf(QApplication::activeWindow());
  if (!Tool) Tool = LastTool;
  if (!Tool) Tool = fmTextSearch;
  if (!Tool) return;
  LastTool = Tool;
  if (Tool == fmTextSearch)
    fmTextSearch->SpeedButton1->click();
  else if (Tool == fmImageSearch)
    fmImageSearch->SpeedButton1->click();
}

TForms::TForms() {
  FMain = std::make_unique<TfmMain>();
  fmMain = FMain.get();
  // The tools and the dialog are top-level windows owned by the main window.
  fmTextSearch = new TfmTextSearch(fmMain);
  fmShowText = new TfmShowText(fmMain);
  fmImageSearch = new TfmImageSearch(fmMain);
  fmSearchRect = new TfmSearchRect(fmMain);
  fmMain->RegisterTools(fmTextSearch, fmImageSearch, fmSearchRect);
  fmMagnifier = new TfmMagnifier(fmMain);
  fmMain->AddCaptureHidden(fmMagnifier);
  QAction* Magnifier =
      fmMain->View1->addAction(QCoreApplication::translate("TForms", "Show magnifier"));
  Magnifier->setObjectName(QStringLiteral("mmMagnifier"));
  QObject::connect(Magnifier, &QAction::triggered, fmMagnifier, [] {
    fmMagnifier->show();
    fmMagnifier->raise();
  });
  AddFindKeys();
  qApp->installEventFilter(new TToolUse(fmMain));
  // A Find button pressed makes its tool the one F3 uses.
  QObject::connect(fmTextSearch->SpeedButton1, &QPushButton::clicked, fmMain,
                   [] { LastTool = fmTextSearch; });
  QObject::connect(fmImageSearch->SpeedButton1, &QPushButton::clicked, fmMain,
                   [] { LastTool = fmImageSearch; });
  // Every new screenshot window is heard by the tools in this order: on activation the text
  // tool loads the sample, then the image tool shows the pattern, then the rectangle is shown.
  QObject::connect(fmMain, &TfmMain::ChildAdded, fmMain, [](TfmChild* Child) {
    if (fmTextSearch) fmTextSearch->Watch(Child);
    if (fmImageSearch) fmImageSearch->Watch(Child);
    if (fmSearchRect) fmSearchRect->Watch(Child);
    if (fmMagnifier) fmMagnifier->Watch(Child);
  });
  fmTextSearch->show();
  fmImageSearch->show();
  fmSearchRect->show();
}

TForms::~TForms() {
  // Cleared first: whatever runs while the windows go finds none of them.
  fmMagnifier = nullptr;
  fmSearchRect = nullptr;
  fmImageSearch = nullptr;
  fmShowText = nullptr;
  fmTextSearch = nullptr;
  fmMain = nullptr;
  FMain.reset();
}
