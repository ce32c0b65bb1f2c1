#pragma once

#include <string_view>

namespace ovra::test {

// One machine object of a server's "Monitoring.json" in which every carried
// value differs from both the constructor's and the reader's default, with
// explicit source selectors. Apart from "events" it is in the writer's own
// form (two equal heads, doubled "current" values, the "enabled" flags that
// follow from the selectors), so writing what was read gives it back.
inline constexpr std::string_view kMonitoringMachineJson = R"json({
  "download_starts_setup": true,
  "mazak_work_number": true,
  "mazak_program_name": true,
  "filename_is_command": true,
  "setup_credit": true,
  "cycle_count_setup_only": true,
  "reset_part_count_at_shift_end": true,
  "no_setup_reset_part_count": true,
  "required_good_parts": 12,
  "department": "Turning",
  "installation_notes": "Bay 4, beside the saw",
  "starting_event": {"type": "standard", "index": 1},
  "production_starting_event": {"type": "terminating", "index": 2},
  "cycle_low_shift_email": [1, 2, 3],
  "enabled": true,
  "sources": {
    "default": {"source": 1},
    "cycle": {"source": 2},
    "cycle_start_disable": {"source": 1}
  },
  "status": {"command": "STAT?", "acknowledgement": "(^S) OK^J"},
  "part_count": {"command": "CYC", "acknowledgement": "CNT ^N^J"},
  "op_id": {"command": "OPID:", "acknowledgement": "ID ^N^J", "reset": true},
  "part_number": {
    "command": "PART=", "acknowledgement": "PN ^N^J", "termination": ";", "head_command": "HEAD#",
    "part_program_command": "PPROG", "call_program_command": "M98P", "extended_charset": true
  },
  "bad_part": {"command": "SCRAP"},
  "dprint": {
    "heads": [
      {"off_command": "DPOFF", "on_command": "DPON", "part_number_command": "DPPN", "off_only": true},
      {"off_command": "DPOFF", "on_command": "DPON", "part_number_command": "DPPN", "off_only": true}
    ],
    "enabled": true,
    "enabled_for_cycle_count": true,
    "termination": "%",
    "operator_command": "OPER=",
    "production_command": "PROD=",
    "job_number_command": "JOB=",
    "filename": "DPRNT.TXT",
    "email": {"command": "MAIL=", "shift_email": [4, 5, 6]}
  },
  "pyrlo": {
    "enabled": true,
    "handshake": true,
    "tavrel2_mon_board": true,
    "tavrel2_mon_event": true,
    "no_board_shift_email": [7, 8, 4294967295],
    "cycle_start_disable": {"timeout": 15, "enabled": true},
    "feed_override": {"max": 200, "min": 50, "hex": 3, "current": [110, 110]},
    "spindle_override": {"max": 150, "min": 10, "hex": 4, "current": [300, 300]},
    "rapid_override": {"max": 100, "min": 25, "hex": 0, "current": [-1, -1]}
  },
  "cycle_time": {
    "warmup": 30, "min_cycle_off": 20, "extra_cycle_on": 5,
    "type": "ideal", "primary": 95, "secondary": 10, "ignore_below": 30, "ignore_above": 300,
    "multiplier": 2, "loading": 15, "source": "sql", "long_cycles_ok": true, "minutes": true,
    "part_number": "AB-12"
  },
  "events": {
    "no_monitor": {"definition": "NO BOARD", "color": "#102030"},
    "cycle_spindle_on": {"definition": "CS", "color": "#112233"},
    "spindle_on": {"definition": "SP", "color": "#113355"},
    "locked": {"definition": "LK", "color": "#114477"},
    "cycle_off": {"definition": "OFF", "command": "COFF", "acknowledgement": "OFF OK", "color": "#115599",
                  "timeout": 300, "timeout_shift_email": [1, 1, 1]},
    "cycle_on": {"definition": "ON", "command": "CON", "acknowledgement": "ON OK", "color": "#1166BB",
                 "timeout": 7200, "timeout_shift_email": [2, 2, 2],
                 "terminated_by": [{"type": "setup"}, {"type": "terminating", "index": 0}]},
    "loading": {"definition": "LD", "color": "#1177DD", "timeout": 120, "timeout_shift_email": [3, 0, 3]},
    "setup": {"definition": "SET", "command": "SETUP!", "acknowledgement": "SET OK", "color": "#2288FF",
              "timeout": 1800, "timeout_shift_email": [1, 2, 3], "planned": true,
              "terminated_by": [{"type": "production"}]},
    "alarm": {"definition": "ALM", "command": "ALARM!", "acknowledgement": "ALM OK", "color": "#C00000",
              "include_partnumber": true, "terminated_by": [{"type": "production"}, {"type": "setup"}]},
    "feed_hold": {"definition": "HOLD", "command": "FH", "acknowledgement": "FH OK", "color": "#0000FE",
                  "timeout": 60, "timeout_shift_email": [0, 9, 0], "requires_good_cycle_count": true,
                  "terminated_by": [{"type": "production"}]},
    "terminating": [
      {"definition": "TOOLING", "command": "TOOL", "acknowledgement": "T OK", "color": "#010203",
       "forcing": true, "timeout": 900, "timeout_shift_email": [5, 0, 0],
       "terminated_by": [{"type": "production"}, {"type": "terminating", "index": 1}]},
      {"definition": "WAIT QC", "command": "QC", "acknowledgement": "Q OK", "color": "#040506",
       "locking": true, "prevent_oee": true, "terminated_by": [{"type": "terminating", "index": 0}]},
      {"definition": "CLEANING", "command": "CLEAN", "acknowledgement": "C OK", "color": "#070809",
       "requires_good_cycle_count": true, "terminated_by": [{"type": "production"}]}
    ],
    "standard": [
      {"definition": "WAITING FOR CRANE", "command": "CRANE", "acknowledgement": "CR OK", "color": "#0A0B0C",
       "planned": true, "terminated_by": [{"type": "production"}]},
      {"definition": "NO STOCK", "command": "STOCK", "acknowledgement": "ST OK", "color": "#0D0E0F",
       "forcing": true, "timeout": 45, "timeout_shift_email": [0, 0, 8]}
    ]
  }
})json";

}  // namespace ovra::test
