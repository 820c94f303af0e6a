#include "ui/look.h"
#include "ui/main_window.h"

#include <QApplication>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include "ui/display_check.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

// Qt takes all 8-bit text as UTF-8, but Xlib encodes the window's WM_NAME in
// the C library's character set: under a locale that is not UTF-8 (none at
// all, as in a fresh minimal Debian) the title's UTF-8 bytes would be
// labelled Latin-1, and tools that find windows by that name find nothing.
void useUtf8Characters()
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace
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
    useUtf8Characters();
#endif
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.tilmora.Tilmora"));
    Look::useProgramStyle();
    MainWindow window;
    window.show();
    return app.exec();
}
