#pragma once

#include "editor/batch/batch_nc_operation.h"

#include <filesystem>

class QWidget;

namespace ovra {

// One run of a batch utility, as the "&File cleanup" commands start it: the
// settings password; the folder picker, starting in `start_folder` (the
// default editor folder of the "Other options" dialog) and titled with the
// operation; the warning to back up first, answered Yes or No; the
// operation over every file of the folder under the wait cursor; one
// message with the outcome. Refusing the password, cancelling the picker or
// answering No ends the run without a message and changes nothing. A value
// outside the nine operations does nothing after the password. UI thread.
void RunBatchNcUtility(BatchNcOperation operation, const std::filesystem::path& start_folder,
                       QWidget* parent = nullptr);

}  // namespace ovra
