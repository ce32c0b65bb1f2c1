// CMainFrame: the shift files chosen for the detailed graph or the shift pie
// (message 32968 from the shift file chooser) and the chooser's commands.
#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/shift_pie/detailed_pie.h"
#include "monitoring/shift_pie/shift_pie_placement.h"
#include "platform/ui/message_box.h"
#include "shell/explorer/tree/dir_view.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame_tick/remote_menus.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <system_error>

namespace ovra {
namespace {

// The extension of the last component (from its last '.' on; "." and ".."
// have none) is ".MON" in any letter case.
bool HasShiftFileExtension(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    if (name == "." || name == "..")
        return false;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string_view extension = std::string_view(name).substr(dot);
    constexpr std::string_view kMon = ".MON";
    return std::equal(extension.begin(), extension.end(), kMon.begin(), kMon.end(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
    });
}

}  // namespace

void CMainFrame::OnMsgShowShiftPie(ShiftFileDisplay display, const std::filesystem::path& path)
{
    if (!HasShiftFileExtension(path))
        return;
    if (services_.app != nullptr)
        services_.app->SetMonitoringFolder(path);
    switch (display) {
    case ShiftFileDisplay::kGraph:
        OpenShiftGraphFile(path);
        break;
    case ShiftFileDisplay::kPie:
        OpenShiftPie(path);
        break;
    }
}

void CMainFrame::OpenShiftPie(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    CDetailedPie::Services pie_services;
    pie_services.machines = services_.machines;
    if (services_.folders != nullptr)
        pie_services.placement_file = services_.folders->GetTmpFolder() / kShiftPiePlacementFile;
    // Half the frame's client area at the top-left corner while it loads.
    const QSize half = rect().size() / 2;
    QPointer<CDetailedPie> pie;
    try {
        pie = new CDetailedPie(std::move(pie_services), this);
        pie->setWindowTitle(QStringLiteral("Detailed Shift Piechart"));
        pie->move(0, 0);
        pie->resize(std::max(1, half.width()), std::max(1, half.height()));
        pie->show();
    } catch (const std::exception&) {
        delete pie.data();
        ShowMessageBox(QStringLiteral("Could not create Piechart Window"));
        return;
    }
    pie->SetFilePath(path);
    if (!pie->LoadShiftData()) {
        delete pie.data();
        return;
    }
    // A place stored by the last pie wins; without one the pie keeps the
    // top-left corner, a pixel smaller each way.
    if (!pie->PlacedFromFile())
        pie->resize(std::max(1, half.width() - 1), std::max(1, half.height() - 1));
}

void CMainFrame::RunShiftFileChooser(ShiftFileDisplay display)
{
    const bool pie = display == ShiftFileDisplay::kPie;
    CDirView chooser(this);
    chooser.SetCaption(pie ? QStringLiteral("View detailed shift pie chart")
                           : QStringLiteral("View detailed shift graph"));
    chooser.SetInitialPath(services_.app != nullptr ? services_.app->MonitoringFolder() : std::filesystem::path());
    chooser.SetKind(pie ? CDirView::kKindPie : CDirView::kKindGraph);
    connect(&chooser, &CDirView::ShiftFileChosen, this, &CMainFrame::OnMsgShowShiftPie);
    chooser.exec();
}

void CMainFrame::RegisterShiftFileCommands()
{
    commands_->On(remote_command::kShiftPie, [this] { RunShiftFileChooser(ShiftFileDisplay::kPie); });
    commands_->On(remote_command::kShiftGraph, [this] { RunShiftFileChooser(ShiftFileDisplay::kGraph); });
}

}  // namespace ovra
