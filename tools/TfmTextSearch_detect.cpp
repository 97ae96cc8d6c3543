// Detect: the font, size, colour and style in which "Text to find" is drawn in the active
// screenshot's search rectangle, found in a worker thread while the window stays usable.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <vector>

#include "TSampleLabel.h"
#include "TfmChild.h"
#include "TfmSearchRect.h"
#include "TfmTextSearch.h"
#include "ToolSupport.h"
#include "fontcombobox.h"
#include "fontstrikes.h"
#include "identify.h"
#include "spinedit.h"
#include "textfont.h"

namespace {

QString AskForRect() {
  return QCoreApplication::translate("TfmTextSearch",
                                     "Mark the text with a search rectangle to detect it");
}
QString NothingDraws() {
  return QCoreApplication::translate("TfmTextSearch", "No installed font draws this text here");
}

// A run shorter than this shows no progress.
constexpr int QuietMs = 400;

} // namespace

// What the worker and the window share: the window asks to stop, the worker counts.
struct TfmTextSearch::TDetectRun {
  funcs::TFastDIB Picture;
  std::string Text;
  funcs::TRect Rect{};
  double Dpi = 0;
  std::atomic<bool> Cancel{false};
  std::atomic<int> Done{0}, Total{0};
  // Written by the worker before it ends, read by the window after.
  funcs::TIdentifyOutcome Outcome = funcs::TIdentifyOutcome::NotFound;
  std::vector<funcs::TIdentified> Found;
  std::string Error;
};

void TfmTextSearch::CreateDetectControls() {
  // Beside the tolerance, in the rendering box: it fills the rendering too. What it finds or
  // misses goes to the tool's message line.
  btnDetect = Named(new QPushButton(tr("Detect"), GroupBox3), "btnDetect", tr("Detect"));
  btnDetect->setGeometry(142, 48, 65, 22);
  btnDetect->setToolTip(
      tr("Find the font in which the text to find is drawn in the search rectangle"));
  FDetectTimer = new QTimer(this);
  FDetectTimer->setInterval(100);
  connect(FDetectTimer, &QTimer::timeout, this, [this] {
    if (!FDetect || !pdDetect) return;
    pdDetect->setMaximum(std::max(1, FDetect->Total.load()));
    pdDetect->setValue(std::min(FDetect->Done.load(), pdDetect->maximum() - 1));
  });
}

TfmTextSearch::~TfmTextSearch() {
  StopDetect();
}

bool TfmTextSearch::Detecting() const {
  return FDetectThread != nullptr;
}

void TfmTextSearch::StopDetect() {
  if (!FDetectThread) return;
  if (FDetect) FDetect->Cancel = true;
  FDetectThread->wait();
}

void TfmTextSearch::UpdateDetectHint() {
  if (Detecting()) return;
  TfmChild* W = ActiveScreenshot();
  funcs::TRect R{};
  if (W) funcs::TextToRect(SearchRectText(W), R);
  const bool Whole = W && (R.Right <= 0 || R.Bottom <= 0);
  if (Whole)
    lbMessage->setText(AskForRect());
  else if (lbMessage->text() == AskForRect())
    lbMessage->clear();
}

void TfmTextSearch::btnDetectClick() {
  if (Detecting()) return;
  TfmChild* W = ActiveScreenshot();
  if (!W) return;
  funcs::TRect Rect{};
  funcs::TextToRect(SearchRectText(W), Rect);
  if (Rect.Right <= 0 || Rect.Bottom <= 0) {
    lbMessage->setText(AskForRect());
    return;
  }
  auto Run = std::make_shared<TDetectRun>();
  platform::TBitmap Copy;
  CopyScreenshot(W, Copy);
  Run->Picture.Allocate(Copy.Width(), Copy.Height(), 24);
  Run->Picture.CopyFromBitmap(Copy);
  Run->Text = etText->text().toStdString();
  Run->Rect = Rect;
  Run->Dpi = platform::ScreenDpi();
  FDetect = Run;
  lbMessage->setText(tr("Detecting..."));
  btnDetect->setEnabled(false);

  pdDetect = new QProgressDialog(tr("Detecting the font of the text..."), tr("Cancel"), 0, 1, this);
  pdDetect->setObjectName("pdDetect");
  pdDetect->setAccessibleName(tr("Detecting the font"));
  pdDetect->setWindowTitle(tr("Detect"));
  pdDetect->setMinimumDuration(QuietMs);
  pdDetect->setAutoReset(false);
  pdDetect->setAutoClose(false);
  connect(pdDetect, &QProgressDialog::canceled, this, [Run] { Run->Cancel = true; });
  FDetectTimer->start();

  QPointer<TfmChild> Window(W);
  FDetectThread = QThread::create([Run] {
    funcs::TIdentifyOptions Options;
    Options.Cancel = &Run->Cancel;
    Options.Dpi = Run->Dpi;
    Options.Progress = [Run](int Done, int Total) {
      Run->Done = Done;
      Run->Total = Total;
    };
    try {
      Run->Outcome = funcs::IdentifyText(Run->Picture, Run->Text, Run->Rect, Options, Run->Found);
    } catch (const std::exception& E) {
      Run->Error = E.what();
    }
  });
  FDetectThread->setParent(this);
  connect(FDetectThread, &QThread::finished, this,
          [this, Window] { RunGuarded([&] { DetectFinished(Window); }); });
  FDetectThread->start();
}

void TfmTextSearch::DetectFinished(TfmChild* Window) {
  const std::shared_ptr<TDetectRun> Run = std::move(FDetect);
  FDetectTimer->stop();
  if (FDetectThread) {
    FDetectThread->wait();
    FDetectThread->deleteLater();
    FDetectThread = nullptr;
  }
  if (pdDetect) {
    pdDetect->hide();
    pdDetect->deleteLater();
    pdDetect = nullptr;
  }
  btnDetect->setEnabled(true);
  if (!Run) return;
  if (!Run->Error.empty()) {
    lbMessage->setText(QString::fromStdString(Run->Error));
    return;
  }
  if (Run->Outcome == funcs::TIdentifyOutcome::Cancelled) {
    lbMessage->setText(tr("Detection cancelled"));
    return;
  }
  if (Run->Outcome != funcs::TIdentifyOutcome::Found || Run->Found.empty()) {
    lbMessage->setText(NothingDraws());
    return;
  }
  const funcs::TIdentified& Best = Run->Found.front();
  const funcs::TSFont& Font = Best.Settings.Font;
  // A face the list lacks (a strike from a font added since) is offered, as it is installed.
  const QString Item =
      QString::fromStdString(Font.Name) + (platform::FindStrike(QString::fromStdString(Font.Name))
                                               ? QStringLiteral("=R")
                                               : QStringLiteral("=TA"));
  if (cbFont->IndexOf(Item) < 0 &&
      cbFont->findText(QString::fromStdString(Font.Name) + "=", Qt::MatchStartsWith) < 0)
    cbFont->addItem(Item);
  SetFontControls(Font.Name, Font.Size, Font.Color, Font.Style);
  // The size as the string writes it ("14px" where no whole points draw it), the rendering
  // that drew it, and its fitted tolerance.
  funcs::TFontSettings Size = Best.Settings;
  Size.Rendering.Tolerance = -1;
  const std::string SizeText = funcs::FontSettingsToText(Size);
  const auto First = SizeText.find(';');
  seSize->SetText(QString::fromStdString(
      SizeText.substr(First + 1, SizeText.find(';', First + 1) - First - 1)));
  const auto& Named = funcs::NamedRenderings();
  for (std::size_t I = 0; I < Named.size(); ++I) {
    funcs::TTextRendering R = Best.Settings.Rendering;
    R.Points = 0;
    R.Pixels = 0;
    R.Tolerance = Named[I].Rendering.Tolerance;
    if (R == Named[I].Rendering) {
      cbRendering->setCurrentIndex(int(I) + 1);
      break;
    }
  }
  lbMessage->setText(tr("Found at %1,%2").arg(Best.Hit.Left).arg(Best.Hit.Top));
  // The sample goes onto the text, where the user compares it.
  if (Window && Window == ActiveScreenshot()) {
    seX->SetValue(Best.Hit.Left);
    seY->SetValue(Best.Hit.Top);
    cbShow->setChecked(true);
    Window->lbSample->move(Best.Hit.Left, Best.Hit.Top);
    Window->lbSample->setVisible(true);
    ApplySampleFont(Window);
  }
}
