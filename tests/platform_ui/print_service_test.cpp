/*
 * Checks how PrintService passes a selection request to the print dialog and reads the choice
 * back, and that it refuses a printer name it does not know. A queued step inspects the dialog and
 * accepts it unchanged, so the result reflects the preset alone.
 */
#include "platform/ui/print_service.h"

#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"

#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

namespace ovra {
namespace {

class PrintServiceTest : public test::UiTest {};

TEST_F(PrintServiceTest, ThePrintDialogOffersTheSelectionOnlyWhenThereIsOne)
{
    struct Case {
        bool available, preset, offered, chosen;
    } const cases[] = {
        {true, true, true, true},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir.Path() / "out.pdf").string()));
        // Both start as the opposite of the expected value, so the checks fail if the step never
        // runs.
        bool offered = !c.offered;
        bool preset = !c.chosen;
        test::ScriptedModalDialogs dialogs;
        dialogs.Expect({[&](QDialog& dialog) {
            // A cast to a reference throws std::bad_cast if some other kind of dialog opens.
            auto& print = dynamic_cast<QPrintDialog&>(dialog);
            offered = print.testOption(QAbstractPrintDialog::PrintSelection);
            preset = print.printRange() == QAbstractPrintDialog::Selection;
            dialog.accept();
        }});
        // The request carries data both ways: the first two values go in, and selection_chosen is
        // read after the call.
        PrintDialogRequest request{c.available, c.preset, nullptr};
        EXPECT_TRUE(PrintService::Default().ChoosePrinter(printer, request)) << c.available;
        EXPECT_EQ(offered, c.offered) << c.available;
        EXPECT_EQ(preset, c.chosen) << c.available;
        EXPECT_EQ(request.selection_chosen, c.chosen) << c.available;
    }
}

TEST_F(PrintServiceTest, AnUnknownPrinterNameIsRefused)
{
    QPrinter printer;
    EXPECT_FALSE(PrintService::Default().UseNamedPrinter(printer, "no such printer; lp -d x /etc/passwd"));
}

}  // namespace
}  // namespace ovra
