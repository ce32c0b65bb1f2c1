/*
 * Builds a toolbar from a table of command numbers: each becomes an action, zeros become
 * separators, and one slot holds an editable speed list. A click leaves as commandTriggered, while
 * a chosen or typed speed passes through OnSpeedSelected and leaves as speedSelected. The
 * constructor fills m_Buttons in toolbar order, and sizing, lookup and state updates all walk that
 * list. The speed list must exist before the first sizing, which uses it unconditionally.
 */
#include "editor/frame/plot_toolbar.h"

#include "editor/plot/plot_command_ids.h"
#include "editor/plot/plot_speed.h"
#include "platform/ui/dialog_controls.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace ovra {

namespace {

namespace plot_id = plot_command;

struct ButtonLook {
    const char* tip;
    const char* text;            // shown where the style has no picture
    QStyle::StandardPixmap icon;
    // False means icon is only a filler and must not be asked of the style; such a button shows
    // its text unless a strip supplies a picture.
    bool styled;
};

ButtonLook LookOf(int command)
{
    switch (command) {
    case plot_id::kGoToStart: return {"Go to start", "|<", QStyle::SP_MediaSkipBackward, true};
    case plot_id::kFastBack: return {"Fast back", "<<", QStyle::SP_MediaSeekBackward, true};
    case plot_id::kStepBack: return {"Step back", "<", QStyle::SP_ArrowLeft, true};
    case plot_id::kPause: return {"Pause", "||", QStyle::SP_MediaPause, true};
    case plot_id::kPlay: return {"Play", ">", QStyle::SP_MediaPlay, true};
    case plot_id::kStepForward: return {"Step forward", ">", QStyle::SP_ArrowRight, true};
    case plot_id::kFastForward: return {"Fast forward", ">>", QStyle::SP_MediaSeekForward, true};
    case plot_id::kGoToEnd: return {"Go to end", ">|", QStyle::SP_MediaSkipForward, true};
    case plot_id::kRefresh: return {"Refresh", "R", QStyle::SP_BrowserReload, true};
    case plot_id::k3DOption: return {"3D option", "3D", QStyle::SP_CustomBase, false};
    case plot_id::k2DOption: return {"2D option", "2D", QStyle::SP_CustomBase, false};
    case plot_id::kPlaneXY: return {"XY view", "XY", QStyle::SP_CustomBase, false};
    case plot_id::kPlaneYZ: return {"YZ view", "YZ", QStyle::SP_CustomBase, false};
    case plot_id::kPlaneXZ: return {"XZ view", "XZ", QStyle::SP_CustomBase, false};
    case plot_id::kLatheView: return {"Lathe view", "ZX", QStyle::SP_CustomBase, false};
    case plot_id::kZoomToFit: return {"Zoom to fit", "Fit", QStyle::SP_CustomBase, false};
    default: return {"", "", QStyle::SP_CustomBase, false};
    }
}

// The button's pictures from the toolbar's bitmap strips, one image a
// button in toolbar order: large 232 (disabled 234) and small 235 (disabled
// 236), each also drawn at twice the size for screens that scale by two
// ("232_2x.png"). Empty when the program carries none.
QIcon StripIcon(int image)
{
    struct Strip {
        QPixmap pixmap;
        QSize size;
        QIcon::Mode mode;
    };
    // Loaded once, on the first call, and shared by all buttons. QPixmap needs a running GUI
    // application, so the first call must not come before one exists.
    static const std::vector<Strip> strips = [] {
        std::vector<Strip> loaded;
        const auto load = [&](int id, const char* suffix, QSize size, QIcon::Mode mode) {
            loaded.push_back({QPixmap(QStringLiteral(":/bitmaps/%1%2.png").arg(id).arg(QLatin1String(suffix))), size,
                              mode});
        };
        for (const auto& [suffix, scale] : {std::pair{"", 1}, std::pair{"_2x", 2}}) {
            load(232, suffix, CToolBarHighColorPlot::kLargeImage * scale, QIcon::Normal);
            load(234, suffix, CToolBarHighColorPlot::kLargeImage * scale, QIcon::Disabled);
            load(235, suffix, CToolBarHighColorPlot::kSmallImage * scale, QIcon::Normal);
            load(236, suffix, CToolBarHighColorPlot::kSmallImage * scale, QIcon::Disabled);
        }
        return loaded;
    }();
    QIcon icon;
    for (const Strip& strip : strips) {
        // A missing strip, or one too short for this image, is passed over, so the icon may hold
        // only some sizes or modes. Image 9 at 32 pixels is cut from x = 288 and needs a strip at
        // least 320 pixels wide.
        if (strip.pixmap.isNull() || (image + 1) * strip.size.width() > strip.pixmap.width())
            continue;
        icon.addPixmap(strip.pixmap.copy(image * strip.size.width(), 0, strip.size.width(), strip.size.height()),
                       strip.mode);
    }
    return icon;
}

}  // namespace

// The entry at index 9 only keeps the place of the speed list: the constructor tests the index
// before the command, so that k3DOption makes no button. The one at index 12 does. Inserting an
// entry before index 9 means moving kComboButtonIndex too.
const std::vector<int>& CToolBarHighColorPlot::ButtonLayout()
{
    static const std::vector<int> layout{
        plot_id::kGoToStart, plot_id::kFastBack, plot_id::kStepBack, plot_id::kPause,   plot_id::kPlay,     plot_id::kStepForward,
        plot_id::kFastForward, plot_id::kGoToEnd, 0,          plot_id::k3DOption, plot_id::kRefresh,  0,
        plot_id::k3DOption, plot_id::k2DOption, 0,            plot_id::kPlaneXY,  plot_id::kPlaneYZ,  plot_id::kPlaneXZ,
        plot_id::kLatheView, 0,            plot_id::kZoomToFit};
    return layout;
}

CToolBarHighColorPlot::CToolBarHighColorPlot(QWidget* parent) : QToolBar(QStringLiteral("Plotting"), parent)
{
    SetControlId(this, kControlId);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    const std::vector<int>& layout = ButtonLayout();
    // Counts pictures, not layout entries: separators take none, but the speed list uses one up.
    // Go to end is image 7, the list skips 8, and Refresh, at layout index 10, gets image 9.
    int image = 0;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const int command = layout[i];
        if (static_cast<int>(i) == kComboButtonIndex) {
            AddSpeedCombo();
            ++image;
            continue;
        }
        if (command == 0) {
            addSeparator();
            continue;
        }
        const ButtonLook look = LookOf(command);
        auto* action = new QAction(QString::fromLatin1(look.text), this);
        action->setToolTip(QString::fromLatin1(look.tip));
        QIcon icon = StripIcon(image++);
        // The strips come first and the style's picture is the fallback. With neither, no icon is
        // set and the action's text stands in.
        if (icon.isNull() && look.styled)
            icon = style()->standardIcon(look.icon);
        if (!icon.isNull())
            action->setIcon(icon);
        action->setCheckable(command == plot_id::k3DOption || command == plot_id::k2DOption || command == plot_id::kPlaneXY ||
                             command == plot_id::kPlaneYZ || command == plot_id::kPlaneXZ || command == plot_id::kLatheView);
        connect(action, &QAction::triggered, this, [this, command] { emit commandTriggered(command); });
        addAction(action);
        m_Buttons.emplace_back(command, action);
    }
    // Must follow the loop, because it sizes the finished buttons and the speed list.
    SetSmallButtons(false);
}

void CToolBarHighColorPlot::AddSpeedCombo()
{
    // The toolbar lays out the holder, not the list itself, so ApplyButtonSize can place the list
    // freely inside it without the toolbar's layout moving it.
    m_SpeedHolder = new QWidget(this);
    m_SpeedCombo = new QComboBox(m_SpeedHolder);
    SetControlId(m_SpeedCombo, kSpeedComboId);
    m_SpeedCombo->setEditable(true);
    // A typed speed is used but never added to the entries, so the list keeps its fixed contents.
    m_SpeedCombo->setInsertPolicy(QComboBox::NoInsert);
    m_SpeedCombo->setFont(font());
    // The open list is kComboHeight pixels tall: room for every entry.
    m_SpeedCombo->setMaxVisibleItems(static_cast<int>(kPlotSpeedEntries.size()));
    for (const std::string_view entry : kPlotSpeedEntries)
        m_SpeedCombo->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    m_SpeedCombo->setCurrentIndex(m_SpeedCombo->findText(QString::number(m_SpeedValue)));
    connect(m_SpeedCombo, &QComboBox::textActivated, this, &CToolBarHighColorPlot::OnSpeedSelected);
    if (QLineEdit* edit = m_SpeedCombo->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, [this] { OnSpeedSelected(m_SpeedCombo->currentText()); });
    addWidget(m_SpeedHolder);
}

void CToolBarHighColorPlot::OnSpeedSelected(const QString& text)
{
    const std::optional<int> speed = ParsePlotSpeed(text.toStdString());
    if (!speed) {
        // Puts the last accepted speed back in the field and emits nothing: with 25 in force,
        // typing "abc" shows 25 again.
        m_SpeedCombo->setEditText(QString::number(m_SpeedValue));
        return;
    }
    m_SpeedValue = *speed;
    // Shows the value really taken when it differs from the text, as when a number beyond the
    // range is held to its limit. Setting the edit text does not activate an entry, so this does
    // not call the method again.
    if (m_SpeedCombo->currentText() != QString::number(m_SpeedValue))
        m_SpeedCombo->setEditText(QString::number(m_SpeedValue));
    emit speedSelected(m_SpeedValue);
}

void CToolBarHighColorPlot::SetSmallButtons(bool small)
{
    m_Small = small;
    setIconSize(small ? kSmallImage : kLargeImage);
    ApplyButtonSize();
}

void CToolBarHighColorPlot::ApplyButtonSize()
{
    const QSize button = m_Small ? kSmallButton : kLargeButton;
    for (const auto& [command, action] : m_Buttons) {
        if (QWidget* widget = widgetForAction(action))
            widget->setFixedSize(button);
    }
    // The list sits at the top of a small row and 4 pixels down in a large one.
    const int width = m_Small ? kSmallComboWidth : kLargeComboWidth;
    const int top = m_Small ? 0 : 4;
    m_SpeedCombo->setGeometry(0, top, width, m_SpeedCombo->sizeHint().height());
    // Uses the height the list actually received, so the geometry is set first. In a large row a
    // list 26 pixels high ends at 30 and the holder stays 38 high; a taller list stretches the
    // holder rather than being cut off.
    m_SpeedHolder->setFixedSize(width, std::max(button.height(), top + m_SpeedCombo->height()));
    if (layout() != nullptr)
        layout()->invalidate();
    updateGeometry();
}

QAction* CToolBarHighColorPlot::ButtonAction(int command) const
{
    // Separators and the speed list are not in m_Buttons, so asking for 0 or for a command without
    // a button gives null.
    for (const auto& [id, action] : m_Buttons) {
        if (id == command)
            return action;
    }
    return nullptr;
}

void CToolBarHighColorPlot::UpdateButtons(const std::function<bool(int, CommandUiState&)>& update)
{
    for (const auto& [command, action] : m_Buttons) {
        CommandUiState state;
        // A command that update does not handle is greyed and unchecked, whatever it wrote to
        // state. The function must not be empty, as calling an empty std::function throws.
        if (!update(command, state))
            state = CommandUiState{false, false};
        action->setEnabled(state.enabled);
        // A click has already toggled a checkable action, so this brings the mark back to the real
        // state. setChecked does not emit triggered, so no command is sent.
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

}  // namespace ovra
