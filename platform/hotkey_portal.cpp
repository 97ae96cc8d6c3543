/*
 * Asks the desktop portal for global shortcuts over D-Bus and passes each registration on to a
 * local backend as well. Register records the key in FKeys and opens a portal session if there is
 * none; the answer to that request stores the session's path and binds the keys. With a session
 * open, a further key sends the whole map again. Presses come back as Activated signals, which are
 * matched by session and shortcut name and handed to the stored handler.
 */
#include "hotkey_portal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QKeySequence>
#include <QObject>
#include <map>

#include "portal.h"

namespace platform {

// One entry of BindShortcuts' a(sa{sv}).
struct TPortalShortcut {
  QString Id;
  QVariantMap Options;
};

// The order of the fields must follow the signature (sa{sv}), and the reading operator below must
// mirror it.
QDBusArgument& operator<<(QDBusArgument& Arg, const TPortalShortcut& S) {
  Arg.beginStructure();
  Arg << S.Id << S.Options;
  Arg.endStructure();
  return Arg;
}

const QDBusArgument& operator>>(const QDBusArgument& Arg, TPortalShortcut& S) {
  Arg.beginStructure();
  Arg >> S.Id >> S.Options;
  Arg.endStructure();
  return Arg;
}

} // namespace platform

// The macro has to stand outside any namespace and ahead of the first QVariant::fromValue with
// this type, which is why the namespace closes here and opens again.
Q_DECLARE_METATYPE(platform::TPortalShortcut)

namespace platform {

namespace {

constexpr char ShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr int SessionTimeoutMs = 30000;
// The desktop may ask the user to confirm or change the keys first.
constexpr int BindTimeoutMs = 300000;

// The trigger in the desktop shortcut notation the portal takes, e.g. "SHIFT+F9".
QString TriggerOf(Qt::KeyboardModifiers Modifiers, Qt::Key Key) {
  // Control and Shift with F9 give "CTRL+SHIFT+F9", whatever order the modifiers were combined in.
  QString Trigger;
  if (Modifiers & Qt::ControlModifier) Trigger += QStringLiteral("CTRL+");
  if (Modifiers & Qt::AltModifier) Trigger += QStringLiteral("ALT+");
  if (Modifiers & Qt::ShiftModifier) Trigger += QStringLiteral("SHIFT+");
  if (Modifiers & Qt::MetaModifier) Trigger += QStringLiteral("LOGO+");
  return Trigger + QKeySequence(Key).toString(QKeySequence::PortableText);
}

// Bind sends this name and Activated compares against it, so both must build it here: key 3 is
// "hotkey3".
QString ShortcutId(int Id) {
  return QStringLiteral("hotkey%1").arg(Id);
}

class TPortalHotKeys final : public QObject, public THotKeys {
  Q_OBJECT
public:
  // The D-Bus types are registered before Bind can send them, and the signal is connected before a
  // session exists, so no press can come too early to be heard.
  explicit TPortalHotKeys(std::unique_ptr<THotKeys> Local) : FLocal(std::move(Local)) {
    qDBusRegisterMetaType<TPortalShortcut>();
    qDBusRegisterMetaType<QList<TPortalShortcut>>();
    QDBusConnection::sessionBus().connect(
        QLatin1String(PortalService), QLatin1String(PortalPath), QLatin1String(ShortcutsInterface),
        QStringLiteral("Activated"), this, SLOT(Activated(QDBusMessage)));
  }

  ~TPortalHotKeys() override { CloseSession(); }

  bool Register(int Id, Qt::KeyboardModifiers Modifiers, Qt::Key Key, THandler Handler) override {
    // Stored before the portal is asked, because Bind reads the keys from the map. The handler is
    // copied here since the next line moves it away. A second call with the same Id replaces the
    // entry.
    FKeys[Id] = TKey{TriggerOf(Modifiers, Key), Handler};
    const bool Local = FLocal->Register(Id, Modifiers, Key, std::move(Handler));
    // While a session is being created FSession is still empty and StartSession returns at once;
    // the Bind that follows the answer then includes this key too.
    if (FSession.isEmpty())
      StartSession();
    else
      Bind();
    // Tells only whether the local backend took the key. The portal's answer comes later, through
    // the handler given to WatchDesktopShortcuts.
    return Local;
  }

  void Unregister(int Id) override {
    FLocal->Unregister(Id);
    // An unknown Id leaves the session and its other shortcuts alone.
    if (FKeys.erase(Id) == 0) return;
    // The portal unbinds only by ending the session.
    CloseSession();
    // The remaining keys were dropped with the old session, so a new one is opened and its answer
    // binds them again.
    if (!FKeys.empty()) StartSession();
  }

  void WatchDesktopShortcuts(TDesktopHandler Handler) override { FDesktop = std::move(Handler); }

private slots:
  // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
  void Activated(const QDBusMessage& Signal) {
    const QVariantList Args = Signal.arguments();
    if (FSession.isEmpty() || Args.size() < 2) return;
    // Drops signals of other sessions, such as a late one from a session that Unregister has just
    // closed.
    if (Args[0].value<QDBusObjectPath>().path() != FSession) return;
    const QString Shortcut = Args[1].toString();
    for (const auto& [Id, Key] : FKeys)
      if (ShortcutId(Id) == Shortcut && Key.Handler) {
        // The handler may unregister keys: call a copy and look no further.
        const THandler Handler = Key.Handler;
        // Id refers into the map entry, which the handler may erase, so the number is copied as
        // well.
        const int Pressed = Id;
        Handler(Pressed);
        return;
      }
  }

private:
  struct TKey {
    QString Trigger;
    THandler Handler;
  };

  void Report(bool Bound) {
    if (FDesktop) FDesktop(Bound);
  }

  void StartSession() {
    // At most one CreateSession request is under way; keys added meanwhile wait in FKeys for its
    // answer.
    if (FStarting) return;
    FStarting = true;
    PortalRequest(QLatin1String(ShortcutsInterface), QStringLiteral("CreateSession"),
                  {QVariantMap{{QStringLiteral("session_handle_token"), PortalToken()}}},
                  SessionTimeoutMs, this, [this](const TPortalResponse& R) {
                    // Cleared before the result is looked at, so that after a failure the next
                    // Register can try again.
                    FStarting = false;
                    const QVariant Handle = R.Results.value(QStringLiteral("session_handle"));
                    // A string in the documented form, an object path in some versions.
                    FSession = Handle.userType() == qMetaTypeId<QDBusObjectPath>()
                                   ? Handle.value<QDBusObjectPath>().path()
                                   : Handle.toString();
                    if (R.Status != TPortalResponse::Ok || FSession.isEmpty()) {
                      // A handle that came with a failed status must not stay, or Register would
                      // bind to it instead of starting a session.
                      FSession.clear();
                      Report(false);
                      return;
                    }
                    Bind();
                  });
  }

  void Bind() {
    // Sends all keys each time, not just the new one. The trigger is only a preference.
    QList<TPortalShortcut> Shortcuts;
    for (const auto& [Id, Key] : FKeys)
      Shortcuts.append({ShortcutId(Id),
                        {{QStringLiteral("description"),
                          QCoreApplication::translate("platform", "Capture the window in front")},
                         {QStringLiteral("preferred_trigger"), Key.Trigger}}});
    PortalRequest(QLatin1String(ShortcutsInterface), QStringLiteral("BindShortcuts"),
                  {QVariant::fromValue(QDBusObjectPath(FSession)), QVariant::fromValue(Shortcuts),
                   QString(), QVariantMap()},
                  BindTimeoutMs, this,
                  [this](const TPortalResponse& R) { Report(R.Status == TPortalResponse::Ok); });
  }

  void CloseSession() {
    if (FSession.isEmpty()) return;
    // The session is itself a D-Bus object, and Close is called on its path. NoBlock sends the
    // call without waiting for a reply, so neither Unregister nor the destructor hangs on a slow
    // portal.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QLatin1String(PortalService), FSession,
                                       QStringLiteral("org.freedesktop.portal.Session"),
                                       QStringLiteral("Close")),
        QDBus::NoBlock);
    FSession.clear();
  }

  std::unique_ptr<THotKeys> FLocal;
  std::map<int, TKey> FKeys;
  TDesktopHandler FDesktop;
  // Object path of the open session; empty when there is none, also while one is being created.
  QString FSession;
  bool FStarting = false;
};

} // namespace

std::unique_ptr<THotKeys> CreatePortalHotKeys(std::unique_ptr<THotKeys> Local) {
  return std::make_unique<TPortalHotKeys>(std::move(Local));
}

} // namespace platform

#include "hotkey_portal.moc"
