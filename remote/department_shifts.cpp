/*
 * Keeps the departments' shift plans in a locked list and builds them from the server's JSON. The
 * readers nest like the data: a department reads its days, a day its shifts, a shift its breaks,
 * with loops bounded by the fixed sizes of the result arrays and not by the input. Parsing fills a
 * separate list, which Assign can then swap into the shared one, so readers of that one do not
 * wait for the parsing. The last two functions put a plan into a machine's configuration.
 */
#include "remote/department_shifts.h"

#include "foundation/json_value.h"
#include "machines/registry/machine_entry.h"
#include "machines/config/monitoring_configuration.h"

#include <algorithm>
#include <utility>

namespace ovra {

// The mutex cannot be moved, so this list starts with a fresh one and takes only the plans. They
// are moved in the body, not in an initialiser, because the other list's lock has to be held
// first.
DepartmentShiftList::DepartmentShiftList(DepartmentShiftList&& other) noexcept {
    std::lock_guard lock(other.mutex_);
    plans_ = std::move(other.plans_);
}

// The position holds only until the list next changes, since the lock is released on return.
int DepartmentShiftList::IndexOf(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(plans_.begin(), plans_.end(), [&](const auto& plan) { return plan.name == name; });
    return found == plans_.end() ? -1 : static_cast<int>(found - plans_.begin());
}

DepartmentShift DepartmentShiftList::Get(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (const auto& plan : plans_) {
        if (plan.name == name) {
            return plan;
        }
    }
    DepartmentShift none;
    none.name = std::string(name);
    return none;
}

DepartmentShift DepartmentShiftList::GetFirst() const {
    std::lock_guard lock(mutex_);
    return plans_.empty() ? DepartmentShift{} : plans_.front();
}

void DepartmentShiftList::Upsert(DepartmentShift plan) {
    std::lock_guard lock(mutex_);
    for (auto& existing : plans_) {
        if (existing.name == plan.name) {
            // The name already matches, so only the flag and the schedule are copied.
            existing.by_end = plan.by_end;
            existing.schedule = plan.schedule;
            return;
        }
    }
    plans_.push_back(std::move(plan));
}

// The names are not checked for duplicates here, unlike in Upsert; if one occurs twice, lookups
// find the first.
void DepartmentShiftList::Assign(std::vector<DepartmentShift> plans) {
    std::lock_guard lock(mutex_);
    plans_.swap(plans);
    // The old plans are freed here, still under the lock: they are few.
}

// Taking the plans out first and storing them afterwards keeps the two locks apart, so two lists
// assigned to each other on different threads cannot deadlock.
void DepartmentShiftList::Assign(DepartmentShiftList&& other) {
    std::vector<DepartmentShift> taken;
    {
        std::lock_guard lock(other.mutex_);  // never both locks at once
        taken = std::move(other.plans_);
    }
    Assign(std::move(taken));
}

std::vector<DepartmentShift> DepartmentShiftList::Copy() const {
    std::lock_guard lock(mutex_);
    return plans_;
}

namespace {

// A 32-bit count of seconds times 10^7 stays far inside 64 bits.
Ticks SecondsToTicks(const JsonValue& value) {
    return Ticks{value.AsInt(0)} * kTicksPerSecond;
}

}  // namespace

Shift ShiftFromJson(const JsonValue& shift) {
    Shift result;
    // A start of 21600 seconds (6 h) is stored as 216,000,000,000 ticks.
    result.start = SecondsToTicks(shift.Member("start"));
    result.length = SecondsToTicks(shift.Member("length"));
    const JsonValue& breaks = shift.Member("breaks");
    for (std::size_t k = 0; k < result.break_start.size(); ++k) {
        result.break_start[k] = SecondsToTicks(breaks.At(k).Member("start"));
        result.break_length[k] = SecondsToTicks(breaks.At(k).Member("length"));
    }
    return result;
}

ShiftDay ReadShiftDayFromJson(const JsonValue& day) {
    ShiftDay result{};
    const JsonValue& shifts = day.Member("shifts");
    for (std::size_t k = 0; k < result.size(); ++k) {
        result[k] = ShiftFromJson(shifts.At(k));
    }
    return result;
}

ShiftSchedule ReadShiftScheduleFromJson(const JsonValue& department) {
    ShiftSchedule schedule;
    const JsonValue& days = department.Member("days");
    for (std::size_t d = 0; d < schedule.days.size(); ++d) {
        schedule.days[d] = ReadShiftDayFromJson(days.At(d));
    }
    return schedule;
}

DepartmentShift DepartmentShiftFromJson(const JsonValue& department) {
    DepartmentShift plan;
    plan.schedule = ReadShiftScheduleFromJson(department);
    plan.name = department.Member("name").AsString("");
    const JsonValue& by_end = department.Member("by_end");
    // Only a JSON true gives 0; false, a missing key or another kind gives 1.
    plan.by_end = (by_end.IsBool() && by_end.BoolPayload()) ? 0 : 1;  // stored inverted
    return plan;
}

DepartmentShiftList ReadDepartmentsFromJson(const JsonValue& departments) {
    DepartmentShiftList list;
    if (!departments.IsArray()) {
        return list;
    }
    for (std::size_t index = 0; index < departments.Size(); ++index) {
        // Plans named A, B, A leave two entries: A with the third element's plan, then B.
        list.Upsert(DepartmentShiftFromJson(departments.At(index)));
    }
    return list;
}

// Takes no lock itself, so the overload below can call it while holding the machine's mutex.
void StoreMachineShift(MonitoringConfiguration& machine_monitoring, DepartmentShift plan) {
    machine_monitoring.department = std::move(plan);
}

void StoreMachineShift(MachineEntry& machine, DepartmentShift plan) {
    std::lock_guard lock(machine.mutex);
    StoreMachineShift(machine.configuration.monitoring, std::move(plan));
}

}  // namespace ovra
