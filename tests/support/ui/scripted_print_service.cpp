/*
 * Replaces printing with PDF output and scripted answers. The three ways of picking a printer end
 * in PointAt, which aims the QPrinter at a file in the test's folder; when they return false the
 * printer is left untouched. Previews are only laid out and counted, and CountPdfPages lets a test
 * check the resulting files.
 */
#include "tests/support/ui/scripted_print_service.h"

#include "tests/support/ui/qt_application.h"

#include <QFile>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>

namespace ovra::test {

std::filesystem::path ScriptedPrintService::OutputOf(const std::string& printer) const
{
    return folder_ / ((printer.empty() ? std::string("default") : printer) + ".pdf");
}

// Fixes the paper to A4 so that page breaks don't depend on the machine's default size.
void ScriptedPrintService::PointAt(QPrinter& printer, const std::string& name) const
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(OutputOf(name).string()));
}

bool ScriptedPrintService::ChoosePrinter(QPrinter& printer, PrintDialogRequest& request)
{
    // Copied before selection_chosen is written below, so Requests() shows what the caller passed
    // in, even for a cancelled dialog.
    requests_.push_back(request);
    DialogAnswer answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    if (!answer.print)
        return false;
    request.selection_chosen = answer.selection;
    PointAt(printer, {});
    return true;
}

void ScriptedPrintService::ShowPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint, QWidget* parent)
{
    QPrintPreviewWidget preview(&printer, parent);
    // Capturing `paint` by reference is fine because the preview, and with it the connection, ends
    // before this function returns.
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [&paint](QPrinter* target) { paint(*target); });
    preview.updatePreview();
    ProcessPendingEvents();
    preview_pages_.push_back(preview.pageCount());
}

bool ScriptedPrintService::UseDefaultPrinter(QPrinter& printer)
{
    if (!has_default_)
        return false;
    PointAt(printer, {});
    return true;
}

bool ScriptedPrintService::UseNamedPrinter(QPrinter& printer, const std::string& name)
{
    // The match is exact, including case.
    if (std::find(named_.begin(), named_.end(), name) == named_.end())
        return false;
    PointAt(printer, name);
    return true;
}

int CountPdfPages(const std::filesystem::path& file)
{
    QFile pdf(QString::fromStdString(file.string()));
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = pdf.readAll();
    // Each page object is "/Type /Page" followed by anything but the "s" of
    // the page tree's "/Type /Pages".
    int pages = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1)) {
        // 11 is the length of "/Type /Page", so this is the byte right after the match. A file
        // with one "/Type /Pages" and two "/Type /Page" objects gives three matches and a count of
        // 2.
        const qsizetype next = at + 11;
        if (next >= bytes.size() || bytes[next] != 's')
            ++pages;
    }
    return pages;
}

}  // namespace ovra::test
