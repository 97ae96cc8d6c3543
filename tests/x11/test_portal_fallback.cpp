// The portal backend where the desktop has no screenshot portal: X11 still sees the X11
// program in front (here a plain X server stands in for an XWayland that shows X11 windows),
// and that window is captured with a note; the whole screen is not read.
#include <QImage>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "capture.h"
#include "funcs.h"
#include "x11_helpers.h"

using namespace x11test;

namespace {

TEST(PortalFallbackTest, TheX11WindowInFrontIsCapturedWithANote) {
  if (!OnX11()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  // A session bus that is not there, before this process first uses one.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brevant-no-bus");
  qputenv("BREVANT_PORTAL", "1");
  std::unique_ptr<TBackground> Client;
  const QString Id = ShowActiveWindow(Client, UniqueTitle("portal-fallback"), "150x100+300+200");
  ASSERT_FALSE(Id.isEmpty());

  auto Capture = platform::TScreenCapture::Create();
  const std::optional<QRect> Window = Capture->KnownForegroundWindow();
  ASSERT_TRUE(Window.has_value());
  platform::TBitmap Grab;
  Capture->GrabArea(*Window, Grab);
  EXPECT_EQ(Grab.Image().size(), Window->size());
  EXPECT_TRUE(Capture->OnlyX11Windows());

  // The screen as a whole is what the portal is for.
  try {
    Capture->ScreenRect();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& E) {
    EXPECT_EQ(std::string(E.what()).rfind("cannot capture the screen: the screenshot portal "
                                          "(org.freedesktop.portal.Screenshot) is not available",
                                          0),
              0u)
        << E.what();
  }

  platform::TBitmap B;
  const funcs::TCaptureResult Got = funcs::CaptureActiveWindow(B);
  EXPECT_TRUE(Got.WindowKnown);
  EXPECT_TRUE(Got.OnlyX11Windows);
  EXPECT_EQ(B.Image().size(), Window->size());
  qunsetenv("BREVANT_PORTAL");
}

} // namespace
