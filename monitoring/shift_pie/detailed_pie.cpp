#include "monitoring/shift_pie/detailed_pie.h"

#include "foundation/text_conversion.h"
#include "machines/history/machine_history.h"
#include "machines/production/override_input.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/shift_files/monitor_data_file.h"
#include "monitoring/shift_files/monitoring_file_key.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "monitoring/shift_pie/shift_pie_data.h"
#include "monitoring/shift_pie/shift_pie_placement.h"
#include "platform/ui/chart/pie_chart.h"
#include "platform/ui/message_box.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <limits>
#include <system_error>

namespace ovra {
namespace {

// The machine a shift file belongs to: a "MonitorData" name carries it, a
// ".MON" name carries its name (matched byte for byte); else, or when the
// result is no valid machine, server 0, group 0, channel 0.
MachineSpecifier MachineOfFile(MachineRegistry& machines, const std::filesystem::path& path)
{
    MachineSpecifier machine = SplitMonitorDataFileName(path).machine;
    if (machine.IsInvalid()) {
        const MonitoringFileKey key = SplitMonitoringFileName(path);
        if (!key.IsEmpty())
            machine = machines.FindByName(key.machine_name, true);
    }
    return machine.IsValid() ? machine : MachineSpecifier(0, 0, 0);
}

Size PrimaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    return {screen->geometry().width(), screen->geometry().height()};
}

}  // namespace

CDetailedPie::CDetailedPie(Services services, QWidget* owner)
    : QWidget(owner), services_(std::move(services)), chart_(new platform::PieChart(this))
{
    // A top-level window over its owner: caption, system menu, sizing border
    // and maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    chart_->SetBackground(kBackground);
    chart_->setGeometry(rect());
}

CDetailedPie::~CDetailedPie()
{
    // A window whose load failed was never shown: its default place must not
    // replace the one the user last left a pie at.
    if (!loaded_ || services_.placement_file.empty())
        return;
    const QRect frame = frameGeometry();
    std::error_code ignored;
    std::filesystem::create_directories(services_.placement_file.parent_path(), ignored);
    WriteShiftPiePlacement(services_.placement_file,
                           Rect::FromSize(frame.left(), frame.top(), frame.width(), frame.height()));
}

bool CDetailedPie::LoadShiftData()
{
    MachineRegistry& machines = services_.machines != nullptr ? *services_.machines : GetMachineRegistry();
    MachineEntry& entry = machines.GetMachine(MachineOfFile(machines, path_));
    // Copies, each under its own hold of the lock; the file is read with no
    // lock held, so the network thread never waits for a share.
    MachineStateTable states;
    {
        LockedMachine locked(entry);
        states = locked.RawConfiguration().monitoring.states;
    }
    OverrideInputs inputs;
    {
        LockedMachine locked(entry);
        const MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
        inputs = {monitoring.feed_override_input, monitoring.spindle_override_input, monitoring.rapid_override_input};
    }

    MachineHistory history;
    std::vector<platform::PieSlice> slices;
    std::u16string title;
    bool read = false;
    try {
        read = ReadMonitoringFile(path_, inputs, states, history);
        if (read) {
            for (const auto& [key, slice] : BuildShiftPieTable(history, states))
                slices.push_back({FromUtf8(ShiftPieLabel(key.first, key.second)), slice.minutes, slice.color});
            title = FromUtf8(ShiftPieTitle(path_, history.FirstTime()));
        }
    } catch (const std::exception&) {
        // Out of memory on a giant file, or a text beyond the converter: the
        // same message as a file that cannot be read.
        read = false;
    }
    if (!read) {
        ShowMessageBox(QString::fromLatin1(kLoadFailed));
        return false;
    }
    setWindowTitle(QString::fromStdU16String(title));
    chart_->SetTitle(title);
    chart_->SetSlices(std::move(slices));

    if (!services_.placement_file.empty()) {
        if (const std::optional<Rect> stored = ReadShiftPiePlacement(services_.placement_file)) {
            const Size screen = services_.screen_size ? services_.screen_size() : PrimaryScreenSize();
            if (const std::optional<Rect> place = FitShiftPiePlacement(*stored, screen)) {
                // The file holds the outer rectangle; Qt sizes the inside.
                const QSize frame_extra = frameGeometry().size() - size();
                move(place->left, place->top);
                resize(std::clamp(place->Width() - frame_extra.width(), 1, QWIDGETSIZE_MAX),
                       std::clamp(place->Height() - frame_extra.height(), 1, QWIDGETSIZE_MAX));
                placed_from_file_ = true;
            }
        }
    }
    chart_->update();
    loaded_ = true;
    return true;
}

void CDetailedPie::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chart_->setGeometry(rect());
}

}  // namespace ovra
