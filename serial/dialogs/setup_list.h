#pragma once

#include "serial/serial_setup.h"

class QComboBox;

namespace ovra {

// The record at CurrentSerialSetup. An index out of range (nothing in the
// station sets one, but it is a plain int) is first set to 0, so a dialog
// never reads past the table.
SerialSetup& CurrentSetupRecord();

// Replaces the items of a setup list with the ten names in table order.
void FillSetupNameList(QComboBox& list);

}  // namespace ovra
