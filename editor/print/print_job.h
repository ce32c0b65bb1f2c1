#pragma once

class QPrinter;

namespace ovra {

class TextEditView;
struct PrintInfo;

enum class PrintJobResult {
    kPrinted,
    kNoRoom,       // the margins leave no row: nothing printed
    kStartFailed,  // the printer would not start the job
    kPageFailed,   // a page would not start: the job was aborted
};

// Prints the view's pages on `printer` (the paper as the page, the view's
// margins inside it), one canvas unit a tenth of a millimetre: begin, every
// page, end. The printer keeps its job name and output as the caller set
// them. Shows nothing: the caller reports the result.
PrintJobResult PrintEditView(TextEditView& view, QPrinter& printer, PrintInfo& info);

// The commands' form: PrintEditView, with a message for each failure
// ("The page margins leave no room to print.", "Could not start print job.",
// "Printing failed."). True when printed.
bool PrintEditViewReporting(TextEditView& view, QPrinter& printer, PrintInfo& info);

// The framework's print commands on an editor view.
enum class PrintCommand {
    kPrint,        // 57607: the print dialog (the selection preset when there is one), then the pages
    kPrintDirect,  // 57608: on `printer` as it is set, no dialog: the selected lines, or every line
    kPreview,      // 57609: the pages in the preview window, of the selected lines or every line
};
// True when pages went to the printer (the preview: when it was shown).
bool RunPrintCommand(TextEditView& view, QPrinter& printer, PrintCommand command);

}  // namespace ovra
