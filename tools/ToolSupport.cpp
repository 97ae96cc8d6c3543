#include "ToolSupport.h"

#include <QLineEdit>

#include "TfmShowText.h"

void SetToolTips(std::initializer_list<std::pair<QWidget*, const char*>> Tips) {
  for (const auto& [Control, Tip] : Tips)
    Control->setToolTip(QString::fromUtf8(Tip));
}

void ReportResult(const std::string& ResultText, QString& Kept) {
  Kept = QString::fromStdString(ResultText);
  if (fmMain) fmMain->ShowFindResult(ResultText);
}

void ShowResultText(const QString& ResultText) {
  if (!fmShowText) return;
  fmShowText->etText->setText(ResultText);
  fmShowText->setWindowTitle(QStringLiteral("Result text"));
  fmShowText->ShowModal();
}
