#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

namespace sekiran {

// A panel with a raised bevel and a one-line caption, which lays out its
// children as docked strips (top, left, the rest) or at fixed positions that
// follow its right or bottom edge. A caption too wide for the room beside
// those children is drawn narrower, never cut. It lays out by itself, not
// through Qt layouts, because its children are pinned to given pixel positions.
class CaptionPanel : public QWidget {
public:
    enum class Dock { Top, Left, Fill };
    enum Anchor { AnchorNone = 0, AnchorRight = 1, AnchorBottom = 2 };

    explicit CaptionPanel(const QString& objectName, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetCaptionAlignment(Qt::Alignment alignment);
    Qt::Alignment CaptionAlignment() const { return alignment_; }
    void SetBevel(bool raised);

    // Docked children take the panel's inner area in the order they are added.
    void AddDocked(QWidget* child, Dock dock);
    // A child at `rect` while the panel is `designSize`; an anchored edge keeps
    // its distance to the panel's edge, so the child stretches or moves with it.
    void AddPlaced(QWidget* child, QRect rect, QSize designSize, int anchors);
    // Places the children again, as after a resize (a docked child's width or
    // height has changed).
    void LayOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Docked {
        QWidget* Child;
        Dock Side;
    };
    struct Placed {
        QWidget* Child;
        QRect Rect;
        QSize DesignSize;
        int Anchors;
    };

    int BevelWidth() const { return bevel_ ? 1 : 0; }
    // How wide the caption may be before it reaches a child beside it.
    int CaptionRoom(const QRect& inside) const;

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    bool bevel_ = true;
    std::vector<Docked> docked_;
    std::vector<Placed> placed_;
};

}  // namespace sekiran
