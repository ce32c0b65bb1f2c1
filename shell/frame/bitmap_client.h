#pragma once

#include <QMdiArea>
#include <QPixmap>
#include <QRect>

namespace ovra {

// Where the background picture goes in a client area: the client's width,
// the height scaled by the same factor, centred vertically (cut at top and
// bottom when taller than the client). Empty for an empty picture or client.
QRect BackgroundPictureRect(QSize client, QSize picture);

// The main frame's MDI area, painting picture 123 as its background on
// white, scaled to the area's width and centred vertically; repainted
// whole on every resize. Without the picture the area is plain white.
class CBitmapClient : public QMdiArea {
    Q_OBJECT

public:
    static constexpr int kBackgroundPicture = 123;

    explicit CBitmapClient(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap picture_;
    QPixmap scaled_;  // the picture at the last client width
};

}  // namespace ovra
