#pragma once

#include "platform/ui/print_service.h"
#include "platform/ui/service.h"

#include <QString>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ovra::test {

// The printers and print dialogs of a test, installed while it lives: every
// printer writes a PDF file into `folder`; the default printer exists unless
// told otherwise, and named printers only once added. The print dialog takes
// its scripted answers (Print when none is left); the preview lays its pages
// out offscreen in a preview widget and records their count.
class ScriptedPrintService final : public PrintService {
public:
    struct DialogAnswer {
        bool print = true;
        bool selection = false;  // the range the user leaves chosen
    };

    explicit ScriptedPrintService(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void SetNoDefaultPrinter() { has_default_ = false; }
    void AddPrinter(const std::string& name) { named_.push_back(name); }
    void Answer(DialogAnswer answer) { answers_.push_back(answer); }

    // Where a printer's pages go: "default.pdf", or "<name>.pdf".
    std::filesystem::path OutputOf(const std::string& printer) const;
    // The requests the dialog saw.
    const std::vector<PrintDialogRequest>& Requests() const { return requests_; }
    // Page counts of the previews shown.
    const std::vector<int>& PreviewPages() const { return preview_pages_; }
    // How often a dialog was shown (print dialog or preview).
    int DialogsShown() const { return static_cast<int>(requests_.size() + preview_pages_.size()); }

    bool ChoosePrinter(QPrinter& printer, PrintDialogRequest& request) override;
    void ShowPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint, QWidget* parent) override;
    bool UseDefaultPrinter(QPrinter& printer) override;
    bool UseNamedPrinter(QPrinter& printer, const std::string& name) override;

private:
    void PointAt(QPrinter& printer, const std::string& name) const;

    ScopedServiceOverride<PrintService> override_{*this};
    std::filesystem::path folder_;
    bool has_default_ = true;
    std::vector<std::string> named_;
    std::deque<DialogAnswer> answers_;
    std::vector<PrintDialogRequest> requests_;
    std::vector<int> preview_pages_;
};

// Pages in a PDF file that Qt wrote; -1 when it cannot be read.
int CountPdfPages(const std::filesystem::path& file);

}  // namespace ovra::test
