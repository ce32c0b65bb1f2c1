#pragma once

#include "machines/production/shift_schedule.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class JsonValue;
struct MonitoringConfiguration;

// The departments' weekly shift plans as the servers last sent them, in the
// servers' order, one entry per name (exact byte comparison).
//
// Replaced on the network thread, read there and by the shift displays on the
// UI thread: every operation holds the mutex for its whole run and hands out
// copies only, never references into the list.
class DepartmentShiftList {
public:
    DepartmentShiftList() = default;
    DepartmentShiftList(const DepartmentShiftList&) = delete;
    DepartmentShiftList& operator=(const DepartmentShiftList&) = delete;
    DepartmentShiftList(DepartmentShiftList&& other) noexcept;
    DepartmentShiftList& operator=(DepartmentShiftList&&) = delete;

    // Position of the department, or -1.
    int IndexOf(std::string_view name) const;
    // A copy of the plan; a department the list lacks gives a plan without
    // shifts under the asked name.
    DepartmentShift Get(std::string_view name) const;
    // The first department's plan (a default plan when the list is empty).
    DepartmentShift GetFirst() const;
    // Replaces the flag and schedule of a department of the same name (it
    // keeps its position), or appends the plan.
    void Upsert(DepartmentShift plan);
    // Swaps in a whole list: readers see the old list or the new one, never a mix.
    void Assign(std::vector<DepartmentShift> plans);
    void Assign(DepartmentShiftList&& other);
    std::vector<DepartmentShift> Copy() const;

private:
    mutable std::mutex mutex_;
    std::vector<DepartmentShift> plans_;  // guarded by mutex_
};

// The readers of the server's "depts". Every number is seconds, read as a
// 32-bit integer (0 when missing, not a number or out of range; a double is
// truncated toward zero) and stored as 100-ns ticks; nothing else is
// normalised. Elements beyond three breaks, three shifts or seven days are
// ignored; missing ones stay zero.
Shift ShiftFromJson(const JsonValue& shift);
ShiftDay ReadShiftDayFromJson(const JsonValue& day);
ShiftSchedule ReadShiftScheduleFromJson(const JsonValue& department);
// "name", the inverted "by_end" and "days".
DepartmentShift DepartmentShiftFromJson(const JsonValue& department);
// Each element in order, upserted: a name given twice keeps its first
// position and the later plan. Anything but an array gives an empty list.
DepartmentShiftList ReadDepartmentsFromJson(const JsonValue& departments);

// Gives a machine its department's plan: name, flag and the seven days. The
// caller holds the machine's lock (and no other).
void StoreMachineShift(MonitoringConfiguration& machine_monitoring, DepartmentShift plan);
// The same under the entry's lock; the caller holds no other lock.
class MachineEntry;
void StoreMachineShift(MachineEntry& machine, DepartmentShift plan);

}  // namespace ovra
