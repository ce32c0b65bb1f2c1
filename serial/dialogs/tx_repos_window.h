#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

namespace ovra {

// What the repositioning window tells its owner (message 30016's wParam).
inline constexpr unsigned kMsgTxRepos = 30016;
inline constexpr std::uintptr_t kTxReposTransmit = 1418;  // transmit from the caret's line
inline constexpr std::uintptr_t kTxReposCancel = 1419;

// "Tx Repositioning": floats on top while the user puts the editor's caret on
// the first line to send, then tells the owner to start (OK) or not
// (Cancel, Esc, the close button). The owner's handler runs to its end
// before the window goes, so the transfer has started when OK returns.
// Modeless, without a parent, deletes itself once answered; no port, no tick.
// UI thread only.
class CTxRepos final : public QDialog {
    Q_OBJECT

public:
    using Owner = std::function<void(std::uintptr_t)>;

    explicit CTxRepos(Owner owner);

    // Shows the window centred and on top of the others.
    void Open();

    void accept() override;
    void reject() override;

private:
    void Finish(std::uintptr_t answer);

    Owner owner_;
    bool answered_ = false;
};

}  // namespace ovra
