// Each remote dialog opens with every control of its template inside it, at
// a size that shows them. OVRA_GRAB_DIR set: their pictures are saved there.
#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_controls.h"
#include "remote/dialogs/remote_file_chooser_dialog.h"
#include "remote/dialogs/remote_machine_list_dialog.h"
#include "remote/dialogs/remote_server_list_dialog.h"
#include "remote/dialogs/remote_transfer_dialog.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"

#include <QDialog>
#include <QImage>
#include <QLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace ovra {
namespace {

// Lays out each dialog, draws it to an image and checks its controls by id. The dialogs are not
// run, so the test calls OnInitDialog itself before measuring.
class RemoteDialogLayout : public test::UiTest {
protected:
    void ExpectLaidOut(QDialog& dialog, std::initializer_list<int> ids, const char* picture)
    {
        // Sizes and positions are worked out by the layout, so it is made to run now; otherwise
        // the rectangles below could be out of date.
        dialog.adjustSize();
        dialog.layout()->activate();
        const QImage image = dialog.grab().toImage();
        EXPECT_GT(image.width(), 200);
        EXPECT_GT(image.height(), 100);
        for (const int id : ids) {
            QWidget* control = FindControl(&dialog, id);
            // Ends only this helper, not the test: the controls after a missing one are not
            // checked and no picture is saved, but the next dialog still gets its turn.
            ASSERT_NE(control, nullptr) << id;
            // A hidden control has to exist but is not measured.
            if (control->isHidden())
                continue;
            // A control's own position is relative to its parent, which may be a container inside
            // the dialog, so its corner is mapped to dialog coordinates first.
            const QRect place(control->mapTo(&dialog, QPoint(0, 0)), control->size());
            EXPECT_TRUE(dialog.rect().contains(place)) << id;
            EXPECT_GT(place.width(), 10) << id;
        }
        if (const char* folder = std::getenv("OVRA_GRAB_DIR"))
            image.save(QString::fromStdString(std::string(folder) + "/" + picture));
    }

    MachineRegistry registry_;
};

TEST_F(RemoteDialogLayout, EveryControlOfTheFourDialogsIsInside)
{
    COvraConf servers;
    RemoteServerEntry entry;
    entry.path = "/mnt/ovra/";
    servers.SetRemoteList({entry, entry});
    servers.OnInitDialog();
    ExpectLaidOut(servers, {1958, 1456, 1403, 1405, 1952, 1959, 1960, 1, 2}, "ovraconf.png");

    // Declared before the dialogs that use its path, so the folder is removed only after they are
    // gone.
    test::TempDir dir;
    COvraRemote remote({&registry_, dir.Path() / "RemoteMchList.sys", nullptr});
    remote.OnInitDialog();
    ExpectLaidOut(remote, {1207, 1206, 1208, 1209, 1204, 1210, 1211, 1205, 2}, "ovraremote.png");

    COvraRemoteDirView chooser;
    // Set before OnInitDialog so that the dialog has something to list. It ignores both arguments
    // and gives one folder and one file.
    chooser.SetListing([](std::string_view, std::u16string_view) {
        return std::vector<DncDirectoryEntry>{{"SUB", 0, true}, {"O1000.NC", 10, false}};
    }, "M", true);
    chooser.OnInitDialog();
    ExpectLaidOut(chooser, {1209, 1208, 1224, 1205, 1204, 2}, "remotefile.png");

    CRemoteMchList list({&registry_, dir.Path() / "RemoteMchList.sys", nullptr});
    list.OnInitDialog();
    ExpectLaidOut(list, {1212, 1214, 1216, 1218, 1220, 1, 2}, "remotemchlist.png");
}

}  // namespace
}  // namespace ovra
