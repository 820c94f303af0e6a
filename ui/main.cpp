#include "ui/look.h"
#include "ui/main_window.h"

#include <QApplication>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include "ui/display_check.h"

#include <cstdio>
#endif

int main(int argc, char *argv[])
{
    static char programName[] = "tilmora";
    char *program = argc > 0 ? argv[0] : programName;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    DisplayCheck display;
    if (display.noneReachable()) {
        std::fprintf(stderr, "%s: no display found; run it on a desktop, or on a virtual display: xvfb-run -a %s\n",
                     program, program);
        return 1;
    }
#endif
    // The program takes no command line. Qt is given its name alone, so that
    // Qt's own options (-stylesheet, -reverse, -platform...) change nothing;
    // Qt's environment variables still apply.
    int qtArgc = 1;
    char *qtArgv[] = {program, nullptr};
    QApplication app(qtArgc, qtArgv);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    display.release();
#endif
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.tilmora.Tilmora"));
    Look::useProgramStyle();
    MainWindow window;
    window.show();
    return app.exec();
}
