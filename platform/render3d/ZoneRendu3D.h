#pragma once
// The picture box of a 3-D view: an image at the screen's pixel density that
// its owner draws on demand, and the mouse handed on as the owner expects it
// (the buttons held as a mask, 1 left, 2 right, 4 middle; Shift 1, Ctrl 2,
// Alt 4; the position in the box's pixels). A release counts as a move with
// the buttons still held, so that a drag ends with a move of mask 0 once
// every button is up.
#include <QImage>
#include <QWidget>
#include <functional>

namespace Rendu3D {

class ZoneRendu3D : public QWidget {
    Q_OBJECT
public:
    explicit ZoneRendu3D(QWidget* parent = nullptr);

    // Fills the image (the box's size at the screen's density) each time the
    // box is painted.
    std::function<void(QImage&)> dessiner;
    // Mouse moves, presses and releases: buttons held, modifier keys, x, y.
    std::function<void(int boutons, int touches, double x, double y)> mouvementSouris;

    // The last image drawn.
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Souris(QMouseEvent* e);
    QImage image_;
};

}  // namespace Rendu3D
