#pragma once

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

// The offscreen platform that the tests run on warns at every raise() and
// every change of a window's size limits. Those two warnings, on that
// platform only, are dropped; any other warning fails the test that caused
// it (failOnUnexpectedWarnings() in init()), so that none goes unseen.
namespace QuietPlatform {

inline QtMessageHandler &chained()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void dropOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && QGuiApplication::platformName() == QLatin1String("offscreen")
        && (message == QLatin1String("This plugin does not support raise()")
            || message == QLatin1String("This plugin does not support propagateSizeHints()")))
        return;
    chained()(type, context, message);
}

// Call in initTestCase(), after Qt Test has installed its own handler.
inline void install()
{
    chained() = qInstallMessageHandler(dropOffscreenNoise);
}

inline void uninstall()
{
    qInstallMessageHandler(chained());
}

// Call in init(): Qt Test forgets the pattern after each test function.
inline void failOnUnexpectedWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

} // namespace QuietPlatform
