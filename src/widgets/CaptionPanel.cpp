#include "widgets/CaptionPanel.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace sekiran {

namespace {

// For a screen reader a panel that holds a caption alone is a text (a
// column's title, the program's file), one with controls a group of them.
class AccessibleCaptionPanel : public QAccessibleWidget {
public:
    explicit AccessibleCaptionPanel(QWidget* panel) : QAccessibleWidget(panel) {}

    QAccessible::Role role() const override
    {
        return childCount() == 0 && !widget()->accessibleName().isEmpty() ? QAccessible::StaticText
                                                                          : QAccessible::Grouping;
    }
};

QAccessibleInterface* CaptionPanelAccessible(const QString&, QObject* object)
{
    auto* panel = dynamic_cast<CaptionPanel*>(object);
    return panel ? new AccessibleCaptionPanel(panel) : nullptr;
}

}  // namespace

CaptionPanel::CaptionPanel(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(CaptionPanelAccessible);
        return true;
    }();
    (void)accessible;
    setObjectName(objectName);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void CaptionPanel::SetCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    // What the panel shows is its name, without the blanks that place it.
    setAccessibleName(caption.trimmed());
    update();
}

void CaptionPanel::SetCaptionAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void CaptionPanel::SetBevel(bool raised)
{
    bevel_ = raised;
    LayOut();
    update();
}

void CaptionPanel::AddDocked(QWidget* child, Dock dock)
{
    child->setParent(this);
    docked_.push_back({child, dock});
    LayOut();
}

void CaptionPanel::AddPlaced(QWidget* child, QRect rect, QSize designSize, int anchors)
{
    child->setParent(this);
    placed_.push_back({child, rect, designSize, anchors});
    LayOut();
}

void CaptionPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void CaptionPanel::LayOut()
{
    const int b = BevelWidth();
    QRect free = rect().adjusted(b, b, -b, -b);
    for (const Docked& d : docked_) {
        switch (d.Side) {
        case Dock::Top:
            d.Child->setGeometry(free.left(), free.top(), free.width(), d.Child->height());
            free.setTop(free.top() + d.Child->height());
            break;
        case Dock::Left:
            d.Child->setGeometry(free.left(), free.top(), d.Child->width(), free.height());
            free.setLeft(free.left() + d.Child->width());
            break;
        case Dock::Fill: d.Child->setGeometry(free); break;
        }
    }
    for (const Placed& p : placed_) {
        QRect r = p.Rect;
        if (p.Anchors & AnchorRight)
            r.setWidth(p.Rect.width() + width() - p.DesignSize.width());
        if (p.Anchors & AnchorBottom)
            r.moveTop(p.Rect.top() + height() - p.DesignSize.height());
        p.Child->setGeometry(r);
    }
}

void CaptionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int b = BevelWidth();
    if (bevel_) {
        const QRect r = rect();
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (caption_.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect inside = rect().adjusted(b, b, -b, -b);
    const int flags = int(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine;
    const int width = fontMetrics().horizontalAdvance(caption_);
    const int room = CaptionRoom(inside);
    if (width <= room || room <= 0) {
        painter.drawText(inside, flags, caption_);
        return;
    }
    // Squeezed sideways into the room, the caption keeps its height and face.
    const int left = (alignment_ & Qt::AlignRight) ? inside.right() + 1 - room : inside.left();
    painter.translate(left, 0);
    painter.scale(double(room) / width, 1.0);
    painter.drawText(QRect(0, inside.top(), width, inside.height()),
                     int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, caption_);
}

int CaptionPanel::CaptionRoom(const QRect& inside) const
{
    // The caption's line, centred in the panel; a child that shares it stands beside it.
    const int lineHeight = fontMetrics().height();
    const int lineTop = inside.top() + (inside.height() - lineHeight) / 2;
    const int gap = 2;
    int room = inside.width();
    for (const Placed& p : placed_) {
        const QRect child = p.Child->geometry();
        if (child.bottom() < lineTop || child.top() >= lineTop + lineHeight)
            continue;
        if (alignment_ & Qt::AlignLeft)
            room = std::min(room, child.left() - gap - inside.left());
        else if (alignment_ & Qt::AlignRight)
            room = std::min(room, inside.right() + 1 - gap - (child.right() + 1));
    }
    return room;
}

}  // namespace sekiran
