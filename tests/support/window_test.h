#pragma once

#include "core/random_source.h"
#include "tests/support/window_driver.h"

#include <QObject>
#include <QPalette>

#include <memory>
#include <vector>

class MainWindow;

// The frame every window test runs in: the quiet platform for the whole
// run, any other warning failing the test function that caused it, and no
// window left over from one test function to the next, nor a palette that
// one of them set for its own windows. A test extends a
// slot by overriding it and calling this class's first, or last in
// cleanup(); it makes its window in init(), mostly by openMainWindow().
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    struct Setup {
        // Fusion, as the program sets it; off for a test that sets the styles itself.
        bool programStyle = true;
        // Button text and window text in different colours (test_palette.h).
        bool testPalette = false;
    };
    WindowTest() : WindowTest(Setup{}) {}
    explicit WindowTest(Setup setup) : setup_(setup) {}

    // A main window on that random source for driver to drive, not shown.
    void makeMainWindow(std::unique_ptr<RandomSource> random = std::make_unique<ClockRandomSource>());
    // The same, shown and active, as a student finds it at the start.
    void openMainWindow(std::unique_ptr<RandomSource> random = std::make_unique<ClockRandomSource>());
    // Shown and active, asking firstProblems first, then the rest ascending.
    void openMainWindow(std::vector<int> firstProblems);

    // The main window made last, until cleanup() deletes it.
    MainWindow *form = nullptr;
    WindowDriver driver;

protected slots:
    virtual void initTestCase();
    virtual void cleanupTestCase();
    virtual void init();
    virtual void cleanup();

private:
    Setup setup_;
    QPalette palette_;
};
