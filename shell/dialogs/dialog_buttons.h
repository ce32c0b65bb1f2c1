#pragma once

// The station dialogs' OK and Cancel buttons live in platform/ui, so that the
// monitoring dialogs use them too.
#include "platform/ui/dialog_buttons.h"
