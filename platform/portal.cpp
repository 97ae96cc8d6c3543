/*
 * Sends a method call to the desktop portal and hands its outcome to a callback, or returns it to
 * a caller that waits. Each request gets a job object that subscribes to the expected request
 * path, starts a timer and then makes the call. An error reply, the Response signal and the timer
 * all end in Finish, where the first to arrive wins. The waiting variant runs the same steps under
 * a local event loop.
 */
#include "portal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

constexpr char RequestInterface[] = "org.freedesktop.portal.Request";

// Errors that mean nobody offers the method, as opposed to a portal that refused.
bool MeansMissing(const QDBusError& Error) {
  // A lost connection counts as missing too; other errors, such as denied access, end up as
  // Refused.
  switch (Error.type()) {
  case QDBusError::ServiceUnknown:
  case QDBusError::UnknownInterface:
  case QDBusError::UnknownMethod:
  case QDBusError::UnknownObject:
  case QDBusError::Disconnected:
    return true;
  default:
    return false;
  }
}

// One request in flight: subscribes to the Response of the request object before the call, so
// that an early answer is not lost, and follows the handle the call returns.
class TPortalRequestJob : public QObject {
  Q_OBJECT
public:
  TPortalRequestJob(QObject* Context, TPortalDone Done)
      : QObject(Context), FBus(QDBusConnection::sessionBus()), FDone(std::move(Done)) {}

  void Start(const QString& Interface, const QString& Method, QVariantList Args, int TimeoutMs) {
    if (!FBus.isConnected()) {
      Finish(TPortalResponse::Missing, {},
             QCoreApplication::translate("platform", "no session bus (%1)")
                 .arg(FBus.lastError().message()));
      return;
    }
    const QString Token = PortalToken();
    // The options map is taken off the end and put back with the token; a call without arguments
    // gets a map holding just the token.
    QVariantMap Options = Args.isEmpty() ? QVariantMap() : Args.takeLast().toMap();
    Options.insert(QStringLiteral("handle_token"), Token);
    Args.append(Options);
    QString Sender = FBus.baseService();
    // The portal builds the request path from the caller's unique bus name, so :1.42 becomes 1_42
    // and the path ends in request/1_42/ and the token.
    Sender.remove(0, Sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    Follow(QStringLiteral("%1/request/%2/%3").arg(QLatin1String(PortalPath), Sender, Token));

    // Bound to the job, so it cannot fire once the job is destroyed; 1500 ms reads as 1.5 seconds.
    QTimer::singleShot(TimeoutMs, this, [this, TimeoutMs] {
      Finish(TPortalResponse::TimedOut, {},
             QCoreApplication::translate("platform", "no answer within %1 seconds")
                 .arg(TimeoutMs / 1000.0));
    });
    QDBusMessage Call = QDBusMessage::createMethodCall(
        QLatin1String(PortalService), QLatin1String(PortalPath), Interface, Method);
    Call.setArguments(Args);
    auto* Watcher = new QDBusPendingCallWatcher(FBus.asyncCall(Call, TimeoutMs), this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* W) {
      W->deleteLater();
      const QDBusPendingReply<QDBusObjectPath> Reply = *W;
      if (Reply.isError()) {
        const QDBusError Error = Reply.error();
        Finish(MeansMissing(Error) ? TPortalResponse::Missing : TPortalResponse::Refused, {},
               Error.message().isEmpty() ? Error.name() : Error.message());
        return;
      }
      // Older portals name the request object themselves.
      if (Reply.value().path() != FPath) Follow(Reply.value().path());
    });
  }

private slots:
  // Found by its signature string at run time, so the parameter types must match the SLOT texts in
  // Follow and Finish.
  void Response(uint Code, const QVariantMap& Results) {
    if (Code == 0)
      Finish(TPortalResponse::Ok, Results, {});
    else
      Finish(TPortalResponse::Refused, Results,
             Code == 1 ? QCoreApplication::translate("platform", "the request was cancelled")
                       : QCoreApplication::translate("platform", "the request failed (response %1)")
                             .arg(Code));
  }

private:
  void Follow(const QString& Path) {
    if (!FPath.isEmpty())
      FBus.disconnect(QLatin1String(PortalService), FPath, QLatin1String(RequestInterface),
                      QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
    FPath = Path;
    FBus.connect(QLatin1String(PortalService), FPath, QLatin1String(RequestInterface),
                 QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
  }

  void Finish(TPortalResponse::TStatus Status, const QVariantMap& Results, const QString& Error) {
    if (FFinished) return;
    FFinished = true;
    if (!FPath.isEmpty())
      FBus.disconnect(QLatin1String(PortalService), FPath, QLatin1String(RequestInterface),
                      QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
    // The callback runs last, from a local, because it may destroy the context and this job with
    // it. The job is deleted later since Finish can be running inside its own slot.
    const TPortalDone Done = std::move(FDone);
    deleteLater();
    if (Done) Done(TPortalResponse{Status, Results, Error});
  }

  QDBusConnection FBus;
  TPortalDone FDone;
  QString FPath;
  bool FFinished = false;
};

} // namespace

QString PortalToken() {
  // Incremented atomically before use: process 900 gets tokens ending in 900_1, then 900_2, and
  // threads asking at once get different ones.
  static std::atomic<unsigned> Counter{0};
  return QStringLiteral("brevant%1_%2").arg(getpid()).arg(++Counter);
}

void PortalRequest(const QString& Interface, const QString& Method, QVariantList Args,
                   int TimeoutMs, QObject* Context, TPortalDone Done) {
  auto* Job =
      new TPortalRequestJob(Context ? Context : QCoreApplication::instance(), std::move(Done));
  Job->Start(Interface, Method, std::move(Args), TimeoutMs);
}

TPortalResponse PortalRequestAndWait(const QString& Interface, const QString& Method,
                                     QVariantList Args, int TimeoutMs) {
  std::optional<TPortalResponse> Outcome;
  QEventLoop Loop;
  // Declared last, so it is destroyed first and takes its job along before the locals the callback
  // refers to.
  QObject Context;
  PortalRequest(Interface, Method, std::move(Args), TimeoutMs, &Context,
                [&](const TPortalResponse& R) {
                  Outcome = R;
                  Loop.quit();
                });
  // Without a session bus the outcome is set before PortalRequest returns, and a quit before exec
  // would not stop the loop.
  if (!Outcome) Loop.exec(QEventLoop::ExcludeUserInputEvents);
  return *Outcome;
}

} // namespace platform

#include "portal.moc"
