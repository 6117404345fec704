/*
 * Each paint sizes an off-screen image to the widget's device pixels, has the owner's callback
 * fill it and copies it to the widget. The image is kept between paints, so its last content stays
 * readable. Mouse moves, presses and releases share one path that turns Qt's flags into the
 * owner's masks.
 */
#include "platform/render3d/ZoneRendu3D.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace Rendu3D {

ZoneRendu3D::ZoneRendu3D(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ZoneRendu3D::paintEvent(QPaintEvent*) {
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // Rounded to whole device pixels: 101 wide at a ratio of 1.5 gives 152. The minimum of 1 keeps
    // the image from being null.
    const QSize taille(std::max(1, int(std::lround(width() * dpr))), std::max(1, int(std::lround(height() * dpr))));
    if (image_.size() != taille) image_ = QImage(taille, QImage::Format_RGB32);
    image_.setDevicePixelRatio(dpr);
    if (dessiner) dessiner(image_);
    else image_.fill(palette().color(QPalette::Window));
    QPainter p(this);
    p.drawImage(QPointF(0, 0), image_);
}

void ZoneRendu3D::Souris(QMouseEvent* e) {
    if (!mouvementSouris) return;
    int boutons = 0;
    if (e->buttons() & Qt::LeftButton) boutons |= 1;
    if (e->buttons() & Qt::RightButton) boutons |= 2;
    if (e->buttons() & Qt::MiddleButton) boutons |= 4;
    int touches = 0;
    if (e->modifiers() & Qt::ShiftModifier) touches |= 1;
    if (e->modifiers() & Qt::ControlModifier) touches |= 2;
    if (e->modifiers() & Qt::AltModifier) touches |= 4;
    mouvementSouris(boutons, touches, e->position().x(), e->position().y());
}

void ZoneRendu3D::mouseMoveEvent(QMouseEvent* e) { Souris(e); }
void ZoneRendu3D::mousePressEvent(QMouseEvent* e) { Souris(e); }
void ZoneRendu3D::mouseReleaseEvent(QMouseEvent* e) { Souris(e); }

}  // namespace Rendu3D
