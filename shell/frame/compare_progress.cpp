#include "shell/frame/compare_progress.h"

#include "platform/ui/wait_cursor.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace ovra {

namespace {

// How often the dialog looks at the search's progress.
constexpr std::chrono::milliseconds kProgressTick{50};

}  // namespace

CompareMarks CompareWithProgress::Run(QWidget* parent, std::chrono::milliseconds quiet)
{
    {
        WaitCursor wait;
        if (compare_.WaitFor(quiet))
            return compare_.Take();
    }
    QProgressDialog dialog(QStringLiteral("Comparing the documents..."), QStringLiteral("Cancel"), 0, 1000, parent);
    dialog.setObjectName(QStringLiteral("CompareProgress"));
    dialog.setWindowTitle(QStringLiteral("Smart Compare"));
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);   // the title shows whole
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(compare_.PerMille());

    QEventLoop loop;
    QTimer tick;
    tick.setInterval(kProgressTick);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (cancelled_ || compare_.Done())
            loop.quit();
        else
            dialog.setValue(compare_.PerMille());
    });
    // Cancel, the close box and Escape (which only hides a progress dialog)
    // all stop the search: no document may change while it reads them.
    const auto cancel = [&] {
        Cancel();
        dialog.hide();
        loop.quit();
    };
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, cancel);
    QObject::connect(&dialog, &QDialog::rejected, &loop, cancel);
    dialog.show();
    tick.start();
    loop.exec();
    tick.stop();
    QObject::disconnect(&dialog, nullptr, &loop, nullptr);
    dialog.hide();
    if (cancelled_) {
        CompareMarks marks;
        marks.cancelled = true;
        return marks;
    }
    return compare_.Take();
}

void CompareWithProgress::Cancel()
{
    cancelled_ = true;
    compare_.Cancel();
}

}  // namespace ovra
