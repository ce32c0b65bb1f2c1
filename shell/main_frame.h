#pragma once

#include <QMainWindow>

#include <cstdint>
#include <filesystem>

class QMdiArea;

namespace ovra {

class PendingOpenSet;
class WindowMessageMap;

// The station's multiple-document main window. The caption is always the
// application title alone; documents show their names in their own frames.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return mdi_area_; }
    WindowMessageMap& Messages() const { return *messages_; }

    // Where files handed to the frame wait for the application's idle pass:
    // the names of "DROPIN.TXT" (`drop_in_file`) on message 30018, and files
    // dropped on the frame once it accepts drops.
    void SetPendingOpenSet(PendingOpenSet* pending, std::filesystem::path drop_in_file);

    // Message 30017, posted from outside the program: the close sequence.
    void OnMsgClose(std::uintptr_t, std::intptr_t);
    // Message 30018: every line of "DROPIN.TXT" into the PendingOpenSet; the
    // file is deleted.
    void OnMsgOpenDroppedFiles(std::uintptr_t, std::intptr_t);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QMdiArea* mdi_area_;
    WindowMessageMap* messages_;
    PendingOpenSet* pending_open_ = nullptr;
    std::filesystem::path drop_in_file_;
};

}  // namespace ovra
