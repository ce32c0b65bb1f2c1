#pragma once

#include <QMainWindow>

class QMdiArea;

namespace ovra {

// The station's multiple-document main window. The caption is always the
// application title alone; documents show their names in their own frames.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return mdi_area_; }

private:
    QMdiArea* mdi_area_;
};

}  // namespace ovra
