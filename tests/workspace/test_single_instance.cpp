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
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "SingleInstance.h"

namespace {

// Polls Done between short turns of this thread's event loop, so a server and a client living in
// the same thread both make progress. Done runs many times and may have side effects; Ask relies
// on that to gather its reply.
bool WaitUntil(const std::function<bool()>& Done, int Milliseconds = 10000) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
  while (!Done()) {
    // Looked at only after Done has failed, so Done is tried at least once even with a timeout of
    // 0.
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
    // Mode 0700, which the XDG specification requires of a runtime folder.
    QFile::setPermissions(Runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Must be set before SocketPath() is first used in a test, so that the socket lands in this
    // test's own folder and not in the user's real one.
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
    // Bytes are read before the state is checked, so an answer followed at once by a disconnect is
    // still collected. On a timeout whatever has arrived is returned, possibly nothing.
    WaitUntil([&] {
      Reply += Socket.readAll();
      return Reply.endsWith('\n') || Socket.state() == QLocalSocket::UnconnectedState;
    });
    return Reply;
  }

  QTemporaryDir Runtime;
  int Captures = 0;
  // Counts first, so the first answer carries 1. The text has no newline, yet the tests expect
  // one: TSingleInstance ends the line itself.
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
  // Masks out the owner's bits; any group or other bit left over fails the test.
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
  // 200 bytes without a newline never form a request line, so no answer comes and Ask returns
  // empty.
  EXPECT_EQ(Ask(QByteArray(200, 'x')), QByteArray());
  EXPECT_EQ(Captures, 0);
}

TEST_F(SingleInstanceTest, OnlyOneServes) {
  TSingleInstance First(Capture, nullptr);
  ASSERT_TRUE(First.Listen());
  TSingleInstance Second(Capture, nullptr);
  EXPECT_FALSE(Second.Listen());
  // The number 1 shows that First still answers after Second's failed attempt, which must not have
  // removed or replaced its socket.
  EXPECT_EQ(Ask("capture\n"), QByteArray("ok ScreenShot 1\n"));
}

TEST_F(SingleInstanceTest, ALeftoverSocketIsTakenOver) {
  // A socket file nobody listens on, as a program that was killed leaves it.
  const QByteArray Path = QFile::encodeName(TSingleInstance::SocketPath());
  // Plain POSIX calls are used because closing such a descriptor leaves the bound file in place,
  // and without listen() a connection to it is refused.
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  // Strictly less, so that the zeroed Address keeps a terminating null after the copied path.
  ASSERT_LT(std::size_t(Path.size()), sizeof Address.sun_path);
  std::memcpy(Address.sun_path, Path.constData(), std::size_t(Path.size()));
  ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
  ::close(Fd);
  ASSERT_TRUE(QFileInfo::exists(TSingleInstance::SocketPath()));

  TSingleInstance Instance(Capture, nullptr);
  ASSERT_TRUE(Instance.Listen());
  EXPECT_EQ(Ask("capture\n"), QByteArray("ok ScreenShot 1\n"));
}

TEST_F(SingleInstanceTest, WithNoProgramRunningNothingIsForwarded) {
  // This one is to start then.
  EXPECT_FALSE(ForwardCaptureRequest().has_value());
}

struct TCaptureArgs {
  const char* Name;
  // Args is the command line given, Left what must remain of it in the same order.
  std::vector<std::string> Args, Left;
  bool Capture;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages.
void PrintTo(const TCaptureArgs& Row, std::ostream* Out) {
  *Out << Row.Name;
}

class CaptureOptionTest : public ::testing::TestWithParam<TCaptureArgs> {};

TEST_P(CaptureOptionTest, IsTakenOutOfTheArguments) {
  // A copy, because the parameter is const and argv needs writable characters. Argv points into
  // these strings, so they must outlive it and not be resized.
  std::vector<std::string> Strings = GetParam().Args;
  std::vector<char*> Argv;
  for (std::string& S : Strings)
    Argv.push_back(S.data());
  // Mirrors main's argv, where argv[argc] is null; Argc does not count this entry.
  Argv.push_back(nullptr);
  int Argc = int(Strings.size());
  EXPECT_EQ(TakeCaptureOption(Argc, Argv.data()), GetParam().Capture);
  // The call has lowered Argc: in the row "Twice" it goes from 4 to 2, leaving the program name
  // and --help.
  std::vector<std::string> Left(Argv.data(), Argv.data() + Argc);
  EXPECT_EQ(Left, GetParam().Left);
  // The terminator must move down with the count, to Argv[2] in that same row.
  EXPECT_EQ(Argv[std::size_t(Argc)], nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CaptureOptionTest,
    ::testing::Values(TCaptureArgs{"None", {"brevant-tool"}, {"brevant-tool"}, false},
                      TCaptureArgs{"Alone", {"brevant-tool", "--capture"}, {"brevant-tool"}, true},
                      TCaptureArgs{"WithQtOptions",
                                   {"brevant-tool", "-style", "fusion", "--capture"},
                                   {"brevant-tool", "-style", "fusion"},
                                   true},
                      TCaptureArgs{"Twice",
                                   {"brevant-tool", "--capture", "--help", "--capture"},
                                   {"brevant-tool", "--help"},
                                   true},
                      TCaptureArgs{"OtherSpelling",
                                   {"brevant-tool", "--capture=1"},
                                   {"brevant-tool", "--capture=1"},
                                   false}),
    [](const ::testing::TestParamInfo<TCaptureArgs>& Info) {
      // Becomes the test name's suffix, so each row's Name must be unique and hold only letters
      // and digits.
      return std::string(Info.param.Name);
    });

} // namespace
