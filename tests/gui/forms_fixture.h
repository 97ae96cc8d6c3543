// The program's windows afresh for each test, in a private home and settings folder, with the
// message boxes and file dialogs answered by the test.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "TForms.h"
#include "TImage.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "bitmap.h"
#include "dialogs.h"

namespace formstest {

inline constexpr QRgb Gray = 0xFF808080;

// A plain grey picture: every mark drawn on it shows as a pixel of another colour.
inline QImage PlainPicture(int W, int H, QRgb Colour = Gray) {
  QImage I(W, H, QImage::Format_RGB32);
  I.fill(Colour);
  return I;
}

inline bool SameImage(const QImage& A, const QImage& B) {
  return A.convertToFormat(QImage::Format_RGB32) == B.convertToFormat(QImage::Format_RGB32);
}

class FormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Home.isValid());
    const QString Config = Home.filePath(QStringLiteral(".config"));
    QDir().mkpath(Config);
    qputenv("HOME", Home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Config.toLocal8Bit());
    // Qt reads the settings folder once per process; point it at this test's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Config);
    platform::TDialogHooks& Hooks = platform::DialogHooks();
    Hooks.Message = [this](const QString& T) { Messages << T; };
    Hooks.Error = [this](const QString& T) { Errors << T; };
    Hooks.Open = [this](const QString& Filter) {
      Filters << Filter;
      return OpenAnswer;
    };
    Hooks.Save = [this](const QString&) { return std::optional<QString>(); };
    QApplication::clipboard()->clear();
  }

  void TearDown() override {
    Forms.reset();
    platform::DialogHooks() = {};
  }

  // The windows as at start-up: created, the main window shown.
  void Start() {
    Forms.reset();
    Forms = std::make_unique<TForms>();
    fmMain->show();
    QApplication::processEvents();
  }

  QString WriteBmp(const QString& Name, const QImage& Picture) {
    const QString Path = Home.filePath(Name);
    platform::TBitmap B;
    B.SetImage(Picture);
    B.SaveToFile(Path.toStdString());
    return Path;
  }

  // A new active screenshot window loaded from a file holding the picture.
  TfmChild* Open(const QImage& Picture) {
    OpenAnswer = WriteBmp(QStringLiteral("shot%1.bmp").arg(++Shots), Picture);
    fmMain->mmOpenFF->trigger();
    QApplication::processEvents();
    return fmMain->ActiveChild();
  }

  static QMdiSubWindow* Sub(TfmChild* W) { return qobject_cast<QMdiSubWindow*>(W->parentWidget()); }
  static const QImage& Shown(TfmChild* W) { return W->Image->Picture.Image(); }

  QTemporaryDir Home;
  std::unique_ptr<TForms> Forms;
  QStringList Messages, Errors, Filters;
  std::optional<QString> OpenAnswer;
  int Shots = 0;
};

} // namespace formstest
