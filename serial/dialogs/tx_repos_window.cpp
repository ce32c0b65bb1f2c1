/*
 * Builds the prompt that floats above the editor and passes one answer to its owner. OK arrives at
 * accept, while Cancel, Esc and the close button arrive at reject; both lead to Finish, which
 * calls the owner and then hides and deletes the window.
 */
#include "serial/dialogs/tx_repos_window.h"

#include "platform/ui/dialog_controls.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ovra {

CTxRepos::CTxRepos(Owner owner) : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), owner_(std::move(owner))
{
    setModal(false);
    setWindowTitle(QStringLiteral("Tx Repositioning"));

    auto* layout = new QVBoxLayout(this);
    for (const char* text : {"Place the cursor on the first line", "to be transmitted", "and click on OK"}) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTxRepos::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTxRepos::reject);
    layout->addSpacing(6);
    layout->addWidget(buttons);
}

void CTxRepos::Open()
{
    // Settles the size first, because the centring below works from rect().
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

void CTxRepos::accept()
{
    Finish(kTxReposTransmit);
}

void CTxRepos::reject()
{
    Finish(kTxReposCancel);
}

void CTxRepos::Finish(std::uintptr_t answer)
{
    // An answer given while the owner's handler is still running, or after it, is ignored, so the
    // owner is called at most once.
    if (answered_)
        return;
    answered_ = true;
    if (owner_)
        owner_(answer);
    // Calls the base class directly: accept() here would only lead back to Finish.
    QDialog::done(answer == kTxReposTransmit ? Accepted : Rejected);
    deleteLater();
}

}  // namespace ovra
