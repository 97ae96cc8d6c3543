// Requests to the desktop portal (org.freedesktop.portal.Desktop on the session bus): a method
// call answers with a request object whose Response signal carries the outcome.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace platform {

inline constexpr char PortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char PortalPath[] = "/org/freedesktop/portal/desktop";

struct TPortalResponse {
  enum TStatus { Ok, Missing, Refused, TimedOut };
  TStatus Status = Missing;
  QVariantMap Results;
  // Why it failed, for a message; empty on success.
  QString Error;
};

using TPortalDone = std::function<void(const TPortalResponse&)>;

// Calls Interface.Method with Args, whose last element is the options map (a handle_token is
// added to it), and waits up to TimeoutMs for the request's Response on the same connection.
// Done runs once, from the event loop; never after Context has gone.
void PortalRequest(const QString& Interface, const QString& Method, QVariantList Args,
                   int TimeoutMs, QObject* Context, TPortalDone Done);

// The same, waiting in a local event loop for the outcome.
TPortalResponse PortalRequestAndWait(const QString& Interface, const QString& Method,
                                     QVariantList Args, int TimeoutMs);

// A token for handle_token and session_handle_token, unique in this process.
QString PortalToken();

} // namespace platform
