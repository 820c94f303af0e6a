/*
 * Sets up handler, style and palette once per run, arms the warning check before each test
 * function, and afterwards deletes the windows and restores the palette.
 */
#include "tests/support/window_test.h"

#include "tests/support/quiet_platform.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_palette.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QTest>

void WindowTest::initTestCase()
{
    QuietPlatform::install();
    if (setup_.programStyle)
        Look::useProgramStyle();
    if (setup_.testPalette)
        TestPalette::use();
    // Saved after the style and test palette are in place, so that cleanup() returns to the run's
    // own palette and not to the desktop's.
    palette_ = QApplication::palette();
}

void WindowTest::cleanupTestCase()
{
    QuietPlatform::uninstall();
}

void WindowTest::init()
{
    QuietPlatform::failOnUnexpectedWarnings();
}

void WindowTest::cleanup()
{
    driver.closeAll();
    form = nullptr;
    if (QApplication::palette() != palette_)
        QApplication::setPalette(palette_);
}

void WindowTest::makeMainWindow(std::unique_ptr<RandomSource> random)
{
    form = new MainWindow(std::move(random));
    driver.setWindow(form);
}

void WindowTest::openMainWindow(std::unique_ptr<RandomSource> random)
{
    makeMainWindow(std::move(random));
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void WindowTest::openMainWindow(std::vector<int> firstProblems)
{
    // For {11, 20} the draws begin 0.525, 0.975, then 0.025 for problem 1. There are twenty in
    // all, and one more would throw.
    openMainWindow(std::make_unique<ScriptedRandom>(drawsFor(std::move(firstProblems))));
}
