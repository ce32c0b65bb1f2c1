/*
 * Lays out the folder tree, a path label and two buttons, and turns picks in the tree into
 * ShiftFileChosen signals. Tree messages and the Select button both end in SendChoice, which reads
 * selected_path_, so that field has to be set first. OnInitDialog fills the tree and must run
 * after the setters, whose values it reads.
 */
#include "shell/explorer/tree/dir_view.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"
#include "shell/explorer/tree/dir_tree_ctrl.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ovra {

CDirView::CDirView(QWidget* parent)
    : QDialog(parent), tree_(new CDirTreeCtrl(this)), chosen_path_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Directory View"));
    SetControlId(tree_, kTreeId);
    SetControlId(chosen_path_, kChosenPathId);
    chosen_path_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    chosen_path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path must not widen the dialog: it is cut on the right.
    chosen_path_->setMinimumWidth(1);
    chosen_path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, kExitId);
    auto* select = new QPushButton(QStringLiteral("Select"), this);
    SetControlId(select, kSelectId);
    // Dialog buttons are auto-default otherwise, and Enter pressed in the tree would trigger one
    // of them.
    select->setAutoDefault(false);
    exit->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(tree_, 0, 0, 1, 3);
    layout->addWidget(exit, 1, 0);
    layout->setColumnStretch(1, 1);
    layout->addWidget(select, 1, 2);
    layout->addWidget(chosen_path_, 2, 0, 1, 3);
    resize(384, 460);

    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(select, &QPushButton::clicked, this, &CDirView::OnSelect);
}

CDirView::~CDirView() = default;

QString CDirView::ChosenPathText() const
{
    return chosen_path_->text();
}

void CDirView::OnInitDialog()
{
    if (initialised_)
        return;
    initialised_ = true;
    if (!caption_.isEmpty())
        setWindowTitle(caption_);
    tree_->Initialize(true);
    tree_->SelectPath(initial_path_);
    // The owner comes after the initial selection, which so reports nothing.
    connect(tree_, &CDirTreeCtrl::FolderMessage, this, &CDirView::OnFolderMessage);
    // The label shows the initial path even when SelectPath did not find it, while selected_path_
    // stays empty until the tree reports something.
    ShowPath(initial_path_);
}

int CDirView::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDirView::OnFolderMessage(std::uintptr_t wparam, const std::filesystem::path& path)
{
    // Stored before SendChoice, which sends this field and not the argument.
    selected_path_ = path;
    if (wparam == 0)
        SendChoice();
    ShowPath(path);
}

void CDirView::OnSelect()
{
    // Replaces the initial path in the label, so before any selection this empties it.
    ShowPath(selected_path_);
    SendChoice();
}

void CDirView::ShowPath(const std::filesystem::path& path)
{
    chosen_path_->setText(PathToQString(path));
}

void CDirView::SendChoice()
{
    // The two numberings run opposite ways: kind 0 gives kPie, which is 1, and kind 1 gives
    // kGraph, which is 0. Any other kind also counts as the graph.
    emit ShiftFileChosen(kind_ == kKindPie ? ShiftFileDisplay::kPie : ShiftFileDisplay::kGraph, selected_path_);
}

}  // namespace ovra
