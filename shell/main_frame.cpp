#include "shell/main_frame.h"

#include "shell/application_title.h"

#include <QMdiArea>

namespace ovra {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), mdi_area_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setCentralWidget(mdi_area_);
    resize(1024, 768);
}

}  // namespace ovra
