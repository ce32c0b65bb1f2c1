#include "tests/support/ui/qt_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <thread>

namespace ovra::test {

namespace {

// Destroys the application when the test program ends, before Qt's own
// statics go: fonts and the platform plugin are released cleanly, and the
// leak checker sees nothing left behind.
class ApplicationEnvironment final : public ::testing::Environment {
public:
    explicit ApplicationEnvironment(QApplication* application) : application_(application) {}
    void TearDown() override { delete application_; }

private:
    QApplication* application_;
};

}  // namespace

QApplication& TestApplication()
{
    // A suite that made its own application (test::WidgetSuite) lends it:
    // a second one in the process would break Qt, and the suite's goes with
    // the suite, so a later suite can still make the station's own.
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *running;
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "ovra_ui_tests";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        // Environments added while the tests run are still torn down at the end.
        ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(made));
        return made;
    }();
    return *application;
}

void ProcessPendingEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > deadline.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A poll, not a wait: leaves the cores to the threads and timers
        // that bring the event.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace ovra::test
