/*
 * Shows the program's version, icon and fixed notices in a dialog. The constructor lays out the
 * labels with the version line left empty, then OnInitDialog finds that label by its control id
 * and fills it from AboutVersionLine. The version is read only during construction, so the
 * caller's object need not outlive the dialog.
 */
#include "shell/dialogs/about_dialog.h"

#include "foundation/program_version.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"
#include "shell/dialogs/dialog_buttons.h"
#include "shell/program_icon.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ovra {

namespace {

// `parent` owns the label, while `layout` only places it. An `id` of 0 marks a label that is not
// looked up later and gets no control id.
QLabel* AddLabel(QWidget* parent, QLayout* layout, const QString& text, int id = 0)
{
    auto* label = new QLabel(parent);
    // Without this Qt guesses the format, and text that looks like HTML would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    if (id != 0)
        SetControlId(label, id);
    layout->addWidget(label);
    return label;
}

}  // namespace

QString AboutVersionLine(const ProgramVersion& version)
{
    return QStringLiteral("OvraDNC LT v") + Utf8ToQString(FormatVersionText(version));
}

// The temporary version lives until the delegated constructor has returned, long enough for the
// reference it takes.
CAbout::CAbout(QWidget* parent) : CAbout(ReadProgramVersion(), parent) {}

CAbout::CAbout(const ProgramVersion& version, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About OvraDNC LT"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    auto* icon = new QLabel(this);
    SetControlId(icon, kIconControl);
    icon->setPixmap(ProgramIconPixmap(48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setMinimumWidth(56);
    top->addWidget(icon);

    auto* texts = new QVBoxLayout;
    top->addLayout(texts, 1);
    AddLabel(this, texts, {}, kVersionLine);
    AddLabel(this, texts,
             QStringLiteral("A station for the shop floor: machine monitoring, program transfer "
                            "and NC program editing with the OvraDNC servers."));
    AddLabel(this, texts, QStringLiteral("Licensed for use with an OvraDNC installation."));

    auto* representative = new QGroupBox(QStringLiteral("Representative"), this);
    auto* contact = new QVBoxLayout(representative);
    AddLabel(representative, contact,
             QStringLiteral("For support and licences, contact the supplier of your OvraDNC installation."),
             kContactLine);
    layout->addWidget(representative);

    layout->addWidget(MakeDialogButtons(this, false));
    setMinimumWidth(420);
    // Must come after the label with kVersionLine is made, since it looks that label up.
    OnInitDialog(version);
}

void CAbout::OnInitDialog(const ProgramVersion& version)
{
    SetControlText(FindControl(this, kVersionLine), AboutVersionLine(version));
}

}  // namespace ovra
