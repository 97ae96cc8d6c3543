// One program per user: the capture requests' socket is private to the user, only one
// program serves it, a leftover socket is taken over, and only the capture request is served.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "SingleInstance.h"

namespace {

bool WaitUntil(const std::function<bool()>& Done, int Milliseconds = 10000) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Runtime.isValid());
    QFile::setPermissions(Runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
  }
  void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

  // Sends Request and collects the answer line while this thread's event loop serves it.
  QByteArray Ask(const QByteArray& Request) {
    QLocalSocket Socket;
    Socket.connectToServer(TSingleInstance::SocketPath());
    if (!WaitUntil([&] { return Socket.state() == QLocalSocket::ConnectedState; })) return {};
    Socket.write(Request);
    QByteArray Reply;
    WaitUntil([&] {
      Reply += Socket.readAll();
      return Reply.endsWith('\n') || Socket.state() == QLocalSocket::UnconnectedState;
    });
    return Reply;
  }

  QTemporaryDir Runtime;
  int Captures = 0;
  TSingleInstance::TCapture Capture = [this](TSingleInstance::TReply Reply) {
    ++Captures;
    Reply(QStringLiteral("ok ScreenShot %1").arg(Captures));
  };
};

TEST_F(SingleInstanceTest, TheSocketIsInTheRuntimeFolderAndOnlyTheUsersOwn) {
  TSingleInstance Instance(Capture, nullptr);
  ASSERT_TRUE(Instance.Listen());
  const QFileInfo Info(TSingleInstance::SocketPath());
  EXPECT_EQ(Info.absolutePath(), QFileInfo(Runtime.path()).absoluteFilePath());
  EXPECT_EQ(Info.fileName(), QStringLiteral("brevant-tool.socket"));
  ASSERT_TRUE(Info.exists());
  EXPECT_EQ(Info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
}

TEST_F(SingleInstanceTest, ACaptureRequestIsAnsweredWithTheWindowOpened) {
  TSingleInstance Instance(Capture, nullptr);
  ASSERT_TRUE(Instance.Listen());
  EXPECT_EQ(Ask("capture\n"), QByteArray("ok ScreenShot 1\n"));
  EXPECT_EQ(Ask("capture\n"), QByteArray("ok ScreenShot 2\n"));
  EXPECT_EQ(Captures, 2);
}

TEST_F(SingleInstanceTest, AnythingElseIsRefusedWithoutACapture) {
  TSingleInstance Instance(Capture, nullptr);
  ASSERT_TRUE(Instance.Listen());
  EXPECT_EQ(Ask("quit\n"), QByteArray("error unknown request\n"));
  EXPECT_EQ(Ask(QByteArray(200, 'x')), QByteArray());
  EXPECT_EQ(Captures, 0);
}

TEST_F(SingleInstanceTest, OnlyOneServes) {
  TSingleInstance First(Capture, nullptr);
  ASSERT_TRUE(First.Listen());
  TSingleInstance Second(Capture, nullptr);
  EXPECT_FALSE(Second.Listen());
  EXPECT_EQ(Ask("capture\n"), QByteArray("ok ScreenShot 1\n"));
}

TEST_F(SingleInstanceTest, ALeftoverSocketIsTakenOver) {
  // A socket file nobody listens on, as a program that was killed leaves it.
  const QByteArray Path = QFile::encodeName(TSingleInstance::SocketPath());
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  ASSERT_LT(std::size_t(Path.size()), sizeof Address.sun_path);
  std::memcpy(Address.sun_path, Path.constData(), std::size_t(Path.size()));
  ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
  ::close(Fd);
  ASSERT_TRUE(QFileInfo::exists(TSingleInstance::SocketPath()));

  TSingleInstance Instance(Capture, nullptr);
  ASSERT_TRUE(Instance.Listen());
  EXPECT_EQ(Ask("capture\n"), QByteArray("ok ScreenShot 1\n"));
}

TEST_F(SingleInstanceTest, TheCommandLineOnlyForwardsCapture) {
  char Name[] = "brevant-tool", Option[] = "--capture";
  char* Plain[] = {Name, nullptr};
  char* WithCapture[] = {Name, Option, nullptr};
  EXPECT_FALSE(ForwardCaptureRequest(1, Plain).has_value());
  // No program runs: this one is to start.
  EXPECT_FALSE(ForwardCaptureRequest(2, WithCapture).has_value());
}

} // namespace
