// A fresh set of the program's windows per test, with a private home and settings folder,
// dialogs answered by the test and their messages captured.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "TForms.h"
#include "TImage.h"
#include "TfmChild.h"
#include "TfmMain.h"
#include "bitmap.h"
#include "dialogs.h"
#include "forms_fixture.h"

inline funcs::TColor ToTColor(QRgb C) {
  return funcs::TColor(qRed(C)) | (funcs::TColor(qGreen(C)) << 8) | (funcs::TColor(qBlue(C)) << 16);
}

// Every pixel differs from its neighbours over 200 x 200, and none is pure red or blue.
inline QImage TestPicture(int W, int H) {
  QImage I(W, H, QImage::Format_RGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      I.setPixel(X, Y, qRgb(40 + X * 7 % 200, 40 + Y * 13 % 200, 40 + (X + Y) * 3 % 200));
  return I;
}

class ToolsTest : public formstest::FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    platform::DialogHooks().Save = [this](const QString& Filter) {
      Filters << Filter;
      return SaveAnswer;
    };
    Start();
  }

  // A new screenshot window holding the picture, active.
  TfmChild* OpenPicture(const QImage& Picture) {
    const QString Path = Home.filePath(QStringLiteral("shot%1.bmp").arg(++Shots));
    platform::TBitmap B;
    B.SetImage(Picture);
    B.SaveToFile(Path.toStdString());
    TfmChild* W = fmMain->NewChild();
    W->LoadFromFile(Path);
    QApplication::processEvents();
    return W;
  }

  std::optional<QString> SaveAnswer;
};
