// CMainFrame: the detailed shift graph, live from a dashboard's click on a
// machine (30022), from one of the machine's shift files (30025), and from a
// ".MON" path the shift file chooser reports (32968 with the graph).
#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/text_conversion.h"
#include "machines/config/server_folders.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/detailed_graph/detailed_graph.h"
#include "monitoring/detailed_graph/shift_file_filter.h"
#include "monitoring/shift_files/monitor_data_file.h"
#include "monitoring/shift_files/monitoring_file_key.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/settings_password.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace ovra {
namespace {

// Opens detailed shift graph windows, live from a machine's data file or from one stored shift
// file. Both ways check that the file exists, build the window with CreateShiftGraph, give it the
// file and the machine, call Initialize and only then pass it to RegisterDashboardWindow. The
// chooser for one machine's files asks for the settings password first and then joins the
// stored-file way. Without a folders service, the overloads that take only the server number
// supply the folders.
constexpr const char* kCreateFailed = "Could not create Graph Window";
constexpr const char* kNoRecord = "No record exists - 1";
constexpr const char* kNotAShiftFile = "File extension need to be \".MON\"";
constexpr const char* kChooserTitle = "View detailed shift graph";

// An empty path counts as missing, and the error_code overload turns a failed lookup into false
// instead of an exception.
bool FileExists(const std::filesystem::path& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

// The frame's own registry wins and the global one stands in for it, so callers can use the
// reference without a null check.
MachineRegistry& CMainFrame::FrameMachines() const
{
    return services_.machines != nullptr ? *services_.machines : GetMachineRegistry();
}

// Returns a window that is already shown but has no file or machine yet; the caller sets these and
// calls Initialize. On an exception the user gets the message here and the caller gets null, so
// callers just return.
std::shared_ptr<CDetailedGraph> CMainFrame::CreateShiftGraph(bool live)
{
    DetailedGraphServices graph_services;
    graph_services.folders = services_.folders;
    graph_services.machines = &FrameMachines();
    graph_services.settings = services_.settings != nullptr ? &services_.settings->dashboard : nullptr;
    // Half the frame's client area at its top-left corner.
    const QSize half = rect().size() / 2;
    try {
        auto graph = std::make_shared<CDetailedGraph>(graph_services, live);
        graph->setWindowTitle(QString::fromLatin1(live ? CDetailedGraph::kLiveTitle : CDetailedGraph::kFileTitle));
        graph->move(0, 0);
        // A client area of 1200 by 800 gives a window of 600 by 400; an empty one would give 0,
        // hence the minimum of one pixel each way.
        graph->resize(std::max(1, half.width()), std::max(1, half.height()));
        graph->show();
        return graph;
    } catch (const std::exception&) {
        ShowMessageBox(QString::fromLatin1(kCreateFailed));
        return nullptr;
    }
}

void CMainFrame::OpenShiftGraphFile(const std::filesystem::path& path)
{
    // A missing file ends this silently, unlike the live graph, which reports that no record
    // exists.
    if (!FileExists(path))
        return;
    const MonitoringFileKey key = SplitMonitoringFileName(path);
    // Invalid when the name carries no machine: the graph then shows machine 0.
    const MachineSpecifier machine = key.machine_name.empty()
                                         ? MachineSpecifier(0, MachineSpecifier::kInvalid, MachineSpecifier::kInvalid)
                                         : FrameMachines().FindByName(key.machine_name, false);
    std::shared_ptr<CDetailedGraph> graph = CreateShiftGraph(false);
    if (graph == nullptr)
        return;
    graph->SetFilePath(path);
    graph->SetMachine(machine);
    graph->Initialize();
    // The move gives up the local reference, so the graph must not be used after this line.
    RegisterDashboardWindow(std::move(graph));
}

void CMainFrame::OnMsgShowShiftGraph(MachineIndex index)
{
    const MachineSpecifier machine = MachineSpecifierFromIndex(index);
    // The server part of the specifier selects the folder, so machines of different servers are
    // looked up under their own server.
    const std::filesystem::path folder = services_.folders != nullptr
                                             ? ServerTmpFolder(*services_.folders, machine.Server())
                                             : ServerTmpFolder(machine.Server());
    const std::filesystem::path file = MonitorDataFileRef(machine, folder).path;
    // Checked before the window is built, so a machine without a data file gets a message and no
    // empty graph.
    if (!FileExists(file)) {
        ShowMessageBox(QString::fromLatin1(kNoRecord));
        return;
    }
    std::shared_ptr<CDetailedGraph> graph = CreateShiftGraph(true);
    if (graph == nullptr)
        return;
    std::string name;
    {
        // The name is copied out inside this block so that the LockedMachine is gone before the
        // graph is set up.
        const LockedMachine locked(FrameMachines().GetMachine(machine));
        name = locked.RawConfiguration().name;
    }
    graph->SetFilePath(file);
    graph->SetMachineName(FromUtf8UpToNul(name));
    graph->SetMachine(machine);
    graph->Initialize();
    RegisterDashboardWindow(std::move(graph));
}

void CMainFrame::OnMsgOpenMonitoringFile(MachineIndex index)
{
    if (!CheckSettingsPassword())
        return;
    const MachineSpecifier machine = MachineSpecifierFromIndex(index);
    std::string name;
    {
        const LockedMachine locked(FrameMachines().GetMachine(machine));
        name = locked.RawConfiguration().name;
    }
    const std::filesystem::path monitoring = services_.folders != nullptr
                                                 ? ServerMonitoringFolder(*services_.folders, machine.Server())
                                                 : ServerMonitoringFolder(machine.Server());
    // The picker starts in the folder of the current local month: opened on 1 March it shows
    // March, even for a shift that began on the last evening of February.
    const std::filesystem::path month =
        monitoring / MonitoringMonthFolderName(ToLocalDateAndTime(NowTicks()).date);

    CFileDialogEx dialog(true, {}, {}, 0, ShiftFileDialogFilter(name), this);
    dialog.SetTitle(QString::fromLatin1(kChooserTitle));
    dialog.SetInitialFolder(QString::fromStdString(month.string()));
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    // The chosen path is taken whole: '*' is a character of file names here,
    // not the end of a pattern.
    const QString chosen = dialog.GetPathName();
    if (chosen.indexOf(QStringLiteral(".MON"), 1) < 0) {
        ShowMessageBox(QString::fromLatin1(kNotAShiftFile));
        return;
    }
    // The machine index is not passed on: the graph's machine comes from the chosen file's name,
    // so a file of another machine shows under that machine.
    OpenShiftGraphFile(std::filesystem::path(chosen.toStdString()));
}

}  // namespace ovra
