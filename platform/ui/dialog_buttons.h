#pragma once

class QDialog;
class QDialogButtonBox;

namespace ovra {

// The OK (id 1) and, when asked, Cancel (id 2) buttons of a station dialog,
// wired to accept() and reject(). The caller adds the box to its layout.
QDialogButtonBox* MakeDialogButtons(QDialog* dialog, bool with_cancel = true);

}  // namespace ovra
