// Whether the program finds a display, session by session: run on a virtual
// X display, which a row reaches or not by keeping DISPLAY, and with a Unix
// socket listening in the runtime folder for a Wayland compositor.

#include "ui/display_check.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// What a session says of its display, all of it set by each row.
const char *const sessionVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                        "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                                        "XDG_RUNTIME_DIR"};

// A socket that accepts connections, as a compositor's does; closed with it.
class ListeningSocket
{
public:
    // Any failure leaves socket_ at -1 instead of throwing, so the caller has to ask listening()
    // before relying on the socket.
    explicit ListeningSocket(const QByteArray &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a fixed array and the copy below includes the closing NUL, so a path that
        // exactly fills it is refused too.
        if (size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
        // Close-on-exec keeps a child process from inheriting the descriptor and holding the
        // socket open after the destructor has run.
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // bind creates the socket's file and listen lets clients connect. Nothing here calls
        // accept: a connection completes as soon as it is queued, and up to about four may wait.
        if (socket_ >= 0 && (::bind(socket_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(socket_, 4) != 0)) {
            ::close(socket_);
            socket_ = -1;
        }
    }
    ~ListeningSocket()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    // A copy would hold the same descriptor, and both destructors would close it.
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    bool listening() const { return socket_ >= 0; }

private:
    int socket_ = -1;
};

} // namespace

// Qt Test runs initTestCase once, then init, the test and cleanup for each row. So each row starts
// with none of the session variables set, adds its own, and leaves the process environment as it
// found it.
class TestDisplayCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void findsWhatAnswers_data();
    void findsWhatAnswers();

private:
    // Read once, before init first unsets DISPLAY; the rows that want an X server put this value
    // back.
    QByteArray xDisplay;
    // Only the variables that were set when init ran; one missing here stays unset after cleanup.
    QList<QPair<QByteArray, QByteArray>> saved;
};

void TestDisplayCheck::initTestCase()
{
    xDisplay = qgetenv("DISPLAY");
    // A failure here keeps the rows from running at all, since those with xServer true need a real
    // server to reach.
    QVERIFY2(!xDisplay.isEmpty(), "run on an X display, as under xvfb-run");
}

void TestDisplayCheck::init()
{
    saved.clear();
    for (const char *name : sessionVariables) {
        // Being set is tested apart from the value, so a variable that was set but empty comes
        // back empty instead of vanishing.
        if (qEnvironmentVariableIsSet(name))
            saved.append({name, qgetenv(name)});
        qunsetenv(name);
    }
}

void TestDisplayCheck::cleanup()
{
    // Everything is unset first because a row may have set a variable that has no saved value to
    // overwrite it.
    for (const char *name : sessionVariables)
        qunsetenv(name);
    for (const auto &[name, value] : saved)
        qputenv(name.constData(), value);
}

void TestDisplayCheck::findsWhatAnswers_data()
{
    QTest::addColumn<QByteArray>("platforms");      // QT_QPA_PLATFORM; unset if empty
    QTest::addColumn<QByteArray>("session");        // XDG_SESSION_TYPE
    QTest::addColumn<QByteArray>("desktop");        // XDG_CURRENT_DESKTOP
    QTest::addColumn<QByteArray>("waylandDisplay"); // WAYLAND_DISPLAY; "@" stands for the socket's folder
    QTest::addColumn<bool>("runtimeDir");           // XDG_RUNTIME_DIR names the socket's folder
    QTest::addColumn<QByteArray>("compositor");     // the socket listening there; none if empty
    QTest::addColumn<bool>("xServer");              // DISPLAY names the X server
    // The expected answer is negative: true means the row should find no display.
    QTest::addColumn<bool>("noneReachable");

    // Qt tries Wayland in a Wayland session, then X; on GNOME only X.
    QTest::newRow("X answers") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << true
                               << QByteArray() << true << false;
    // WAYLAND_DISPLAY is unset here, so the compositor can be found only under the default name,
    // wayland-0.
    QTest::newRow("KDE Wayland, compositor, no X") << QByteArray() << QByteArray("wayland") << QByteArray("KDE")
                                                   << QByteArray() << true << QByteArray("wayland-0") << false << false;
    QTest::newRow("Sway Wayland, compositor, no X") << QByteArray() << QByteArray("wayland") << QByteArray("sway")
                                                    << QByteArray() << true << QByteArray("wayland-0") << false << false;
    // The same socket listens as in the two rows above, yet nothing counts as reachable: the
    // desktop is a colon-separated list with GNOME as its second entry, and DISPLAY is unset.
    QTest::newRow("GNOME Wayland, compositor, no X") << QByteArray() << QByteArray("wayland") << QByteArray("ubuntu:GNOME")
                                                     << QByteArray() << true << QByteArray("wayland-0") << false << true;
    // The runtime folder is named but holds no socket, so the X server alone makes the answer
    // false.
    QTest::newRow("KDE Wayland, compositor gone, X answers") << QByteArray() << QByteArray("wayland") << QByteArray("KDE")
                                                             << QByteArray() << true << QByteArray() << true << false;
    QTest::newRow("KDE Wayland, neither") << QByteArray() << QByteArray("wayland") << QByteArray("KDE")
                                          << QByteArray() << true << QByteArray() << false << true;
    // A list of platforms, tried in turn.
    QTest::newRow("wayland;xcb, compositor gone, X answers") << QByteArray("wayland;xcb") << QByteArray() << QByteArray()
                                                             << QByteArray() << true << QByteArray() << true << false;
    QTest::newRow("wayland;xcb, neither") << QByteArray("wayland;xcb") << QByteArray() << QByteArray()
                                          << QByteArray() << true << QByteArray() << false << true;
    // The part after the colon is an option to the platform, which must still be recognised as
    // xcb.
    QTest::newRow("xcb with an option, X answers") << QByteArray("xcb:nograb") << QByteArray() << QByteArray()
                                                   << QByteArray() << true << QByteArray() << true << false;
    // Where the compositor listens.
    QTest::newRow("WAYLAND_DISPLAY named in the runtime folder") << QByteArray("wayland") << QByteArray() << QByteArray()
                                                                 << QByteArray("wayland-1") << true << QByteArray("wayland-1")
                                                                 << false << false;
    // A socket does listen at wayland-0, but the variable names wayland-1: the default name must
    // not stand in for one given explicitly.
    QTest::newRow("WAYLAND_DISPLAY of no compositor") << QByteArray("wayland") << QByteArray() << QByteArray()
                                                      << QByteArray("wayland-1") << true << QByteArray("wayland-0")
                                                      << false << true;
    // The value becomes an absolute path, such as /tmp/x/wayland-1 for a folder /tmp/x, and has to
    // work with XDG_RUNTIME_DIR unset.
    QTest::newRow("WAYLAND_DISPLAY as a path, no runtime folder") << QByteArray("wayland") << QByteArray() << QByteArray()
                                                                  << QByteArray("@/wayland-1") << false
                                                                  << QByteArray("wayland-1") << false << false;
    // The compositor is listening, but no variable tells where its folder is.
    QTest::newRow("no runtime folder") << QByteArray("wayland") << QByteArray() << QByteArray() << QByteArray() << false
                                       << QByteArray("wayland-0") << false << true;
}

void TestDisplayCheck::findsWhatAnswers()
{
    QFETCH(QByteArray, platforms);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, desktop);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(bool, runtimeDir);
    QFETCH(QByteArray, compositor);
    QFETCH(bool, xServer);
    QFETCH(bool, noneReachable);

    // Declared before the socket and so destroyed after it: the descriptor is closed first, then
    // the folder goes with the socket's file in it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.path());
    std::unique_ptr<ListeningSocket> listening;
    if (!compositor.isEmpty()) {
        listening = std::make_unique<ListeningSocket>(path + '/' + compositor);
        // Without this check, a socket that failed to open would let the rows expecting no display
        // pass for the wrong reason.
        QVERIFY(listening->listening());
    }
    // WAYLAND_SOCKET and XDG_SESSION_DESKTOP are not in the list, so they stay unset from init.
    // The copy of waylandDisplay is there because replace changes its object in place.
    const QList<QPair<const char *, QByteArray>> variables{
        {"QT_QPA_PLATFORM", platforms},
        {"XDG_SESSION_TYPE", session},
        {"XDG_CURRENT_DESKTOP", desktop},
        {"WAYLAND_DISPLAY", QByteArray(waylandDisplay).replace('@', path)},
        {"XDG_RUNTIME_DIR", runtimeDir ? path : QByteArray()},
        {"DISPLAY", xServer ? xDisplay : QByteArray()},
    };
    // An empty column means unset, which is not the same as a variable set to an empty string.
    for (const auto &[name, value] : variables) {
        if (!value.isEmpty())
            qputenv(name, value);
    }

    // Built only now, when the whole environment of the row is in place.
    DisplayCheck check;
    QCOMPARE(check.noneReachable(), noneReachable);
}

// No application object is created, so no platform plugin is loaded while the rows change the
// variables that would choose one.
QTEST_APPLESS_MAIN(TestDisplayCheck)
#include "tst_display_check.moc"
