#include "main_window/CanevasWidget.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/Tranches.h"
#include "platform/render3d/TraitFin.h"

namespace {

QColor Couleur(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int Boutons(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= 1;
    if (b & Qt::RightButton) r |= 2;
    if (b & Qt::MiddleButton) r |= 4;
    return r;
}

int Maj(Qt::KeyboardModifiers m) {
    int r = 0;
    if (m & Qt::ShiftModifier) r |= 1;
    if (m & Qt::ControlModifier) r |= 2;
    if (m & Qt::AltModifier) r |= 4;
    return r;
}

const QColor kFond(255, 255, 255);

}  // namespace

CanevasWidget::CanevasWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PB1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    police_ = font();
    police_.setPointSizeF(8.25);
    MettreAJourMetrique();
    NouvelleImage(false);
}

CanevasWidget::~CanevasWidget() {
    if (peintre_.isActive()) peintre_.end();
}

void CanevasWidget::MettreAJourMetrique() {
    const int dpi = logicalDpiX();
    twipsParPixel_ = dpi > 0 ? 1440.0f / float(dpi) : 15.0f;
    pixelsParTwip_ = 1.0 / double(twipsParPixel_);
    const QFontMetricsF fm(police_, this);
    ascent_ = fm.ascent();
    hauteurLigne_ = fm.height();
}

// ---- Geometry ----

QPointF CanevasWidget::Px(float x, float y) const {
    // Pixel centres lie at half pixels: a line on a whole twip position of a
    // pixel edge then covers exactly one row of pixels.
    return QPointF(double(x) * pixelsParTwip_ + 0.5, double(y) * pixelsParTwip_ + 0.5);
}

float CanevasWidget::LargeurZone() const { return Twips(width()); }
float CanevasWidget::HauteurZone() const { return Twips(height()); }

float CanevasWidget::LargeurTexte(const QString& texte) const {
    return Twips(QFontMetricsF(police_, this).horizontalAdvance(texte));
}

float CanevasWidget::HauteurTexte(const QString&) const { return Twips(hauteurLigne_); }

// ---- Pens ----

CanevasWidget::ClePlume CanevasWidget::CleCourante(int32_t couleur) const {
    ClePlume k;
    k.couleur = couleur;
    k.style = Style;
    k.largeur = LargeurTrait < 1 ? 1 : LargeurTrait;
    return k;
}

int CanevasWidget::Motif(StyleTrait style, const double** motif) {
    // Dash lengths, on then off, in pen widths.
    static constexpr double kTirets[] = {6.0, 4.0};
    static constexpr double kPoints[] = {1.0, 2.0};
    static constexpr double kTiretPointPoint[] = {6.0, 2.0, 1.0, 2.0, 1.0, 2.0};
    switch (style) {
    case StyleTrait::Plein:
        break;
    case StyleTrait::Tirets:
        *motif = kTirets;
        return 2;
    case StyleTrait::Points:
        *motif = kPoints;
        return 2;
    case StyleTrait::TiretPointPoint:
        *motif = kTiretPointPoint;
        return 6;
    }
    *motif = nullptr;
    return 0;
}

QPen CanevasWidget::Plume(const ClePlume& cle) const {
    QPen p(Couleur(cle.couleur));
    // Widths are screen pixels whatever the zoom: a cosmetic pen, whose
    // width counts device pixels, so it is scaled by the pixel density (at
    // a density of 1 a pen of one pixel takes the raster engine's fast path).
    p.setCosmetic(true);
    p.setWidthF(double(cle.largeur < 1 ? 1 : cle.largeur) * Densite());
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    const double* motif;
    const int n = Motif(cle.style, &motif);
    if (n > 0) p.setDashPattern(QList<qreal>(motif, motif + n));
    return p;
}

// ---- Layers ----

QPainter& CanevasWidget::Peintre() {
    if (!peintre_.isActive()) {
        peintre_.begin(&image_);
        peintre_.setRenderHint(QPainter::Antialiasing, true);
        peintre_.setRenderHint(QPainter::TextAntialiasing, true);
        peintre_.setFont(police_);
        MettreAJourTout();
    }
    return peintre_;
}

double CanevasWidget::Densite() const { return image_.devicePixelRatio() > 0 ? image_.devicePixelRatio() : 1.0; }

void CanevasWidget::ViderLot() {
    if (LotVide()) return;
    const size_t fin = lot_.size() / 2;
    if (lotPersistant_) {
        // Into the image by our own rasteriser, at the screen's pixel density,
        // when the image is next needed: many polylines are then drawn at once.
        MettreAJourTout();
        const double densite = Densite();
        Commande c;
        c.debut = debutLot_;
        c.n = uint32_t(fin - debutLot_);
        c.couleur = Couleur(cleLot_.couleur).rgb();
        c.epaisseur = float(std::max(1.0, std::round(cleLot_.largeur * densite)));
        c.style = cleLot_.style;
        c.pixelsParTwip = pixelsParTwip_;
        float haut = std::numeric_limits<float>::infinity(), bas = -haut;
        for (size_t k = debutLot_; k < fin; ++k) {
            const float y = lot_[2 * k + 1];
            if (y < haut) haut = y;
            if (y > bas) bas = y;
        }
        const double marge = c.epaisseur + 2;
        rangees_.emplace_back(float((double(haut) * pixelsParTwip_ + 0.5) * densite - marge),
                              float((double(bas) * pixelsParTwip_ + 0.5) * densite + marge));
        attente_.push_back(c);
        debutLot_ = fin;
        return;
    }
    QPolygonF points;
    points.reserve(qsizetype(fin - debutLot_));
    for (size_t k = debutLot_; k < fin; ++k) points.append(Px(lot_[2 * k], lot_[2 * k + 1]));
    Forme f{Forme::Polyligne, std::move(points), {}, Plume(cleLot_), Qt::NoBrush, {}};
    Ajouter(std::move(f));
    lot_.resize(2 * debutLot_);
}

namespace {

// Below this many points a redraw's lines are drawn by the window's thread
// alone: threads would cost more than they save.
constexpr size_t kPointsParBande = 32768;

}  // namespace

void CanevasWidget::PeindreAttente() {
    if (attente_.empty()) return;
    const double densite = Densite();
    // A line of the commands: its pen, then its points.
    auto tracer = [&](QImage& image, const Commande& c, int y0, int y1) {
        Module_Vue::Trait t;
        t.couleur = c.couleur;
        t.echelle = densite;
        t.epaisseur = c.epaisseur;
        const double* base;
        t.nbMotif = Motif(c.style, &base);
        double motif[6];
        for (int k = 0; k < t.nbMotif; ++k) motif[k] = base[k] * t.epaisseur;
        t.motif = t.nbMotif > 0 ? motif : nullptr;
        Module_Vue::PolyligneFine(image, lot_.data() + 2 * c.debut, c.n, c.pixelsParTwip, 0.5, t, y0, y1);
    };
    auto cercle = [this](QPainter& p, const Commande& c) {
        const CercleEnAttente& o = cercles_[c.debut];
        p.setPen(o.plume);
        p.setBrush(o.brosse);
        p.drawEllipse(o.boite);
    };
    const int h = image_.height();
    const size_t bandes = std::min(Tranches::NbFils(debutLot_, kPointsParBande), size_t(std::max(1, h / 32)));
    if (bandes < 2) {
        for (const Commande& c : attente_) {
            if (c.n == 0) cercle(Peintre(), c);
            else tracer(image_, c, 0, h);
        }
    } else {
        // Each thread draws every shape in turn, but only into its own band of
        // rows: every pixel sees the shapes in the order they were given, as
        // if one thread had drawn them all.
        if (peintre_.isActive()) peintre_.end();
        uchar* const bits = image_.bits();
        const int l = image_.width();
        const qsizetype ligne = image_.bytesPerLine();
        const QImage::Format format = image_.format();
        // Bands of about as many points each (a circle counting for a few
        // dozen): a drawing seldom fills the image evenly.
        std::vector<size_t> poids(size_t(h) + 1, 0);
        size_t total = 0;
        for (size_t i = 0; i < attente_.size(); ++i) {
            const auto [haut, bas] = rangees_[i];
            const double milieu = std::clamp((double(haut) + double(bas)) / 2, 0.0, double(h - 1));
            const size_t n = attente_[i].n > 0 ? attente_[i].n : 64;
            poids[size_t(milieu)] += n;
            total += n;
        }
        std::vector<int> bords(bandes + 1, h);
        bords[0] = 0;
        size_t cumul = 0;
        for (int y = 0, k = 1; y < h && size_t(k) < bandes; ++y) {
            cumul += poids[size_t(y)];
            while (size_t(k) < bandes && cumul * bandes >= total * size_t(k)) bords[size_t(k++)] = y + 1;
        }
        Tranches::Partager(bandes, [&](size_t k) {
            const int y0 = bords[k], y1 = bords[k + 1];
            if (y0 >= y1) return;
            // The thread's own view of the whole image, so that shapes are
            // placed and cut as on the image itself.
            QImage vue(bits, l, h, ligne, format);
            std::optional<QPainter> p;
            for (size_t i = 0; i < attente_.size(); ++i) {
                if (rangees_[i].second < float(y0) || rangees_[i].first >= float(y1)) continue;
                const Commande& c = attente_[i];
                if (c.n > 0) {
                    tracer(vue, c, y0, y1);
                    continue;
                }
                if (!p) {
                    p.emplace(&vue);
                    p->setRenderHint(QPainter::Antialiasing, true);
                    // The band in device pixels, then the image's own scale.
                    p->setClipRect(QRect(0, y0, l, y1 - y0));
                    p->setWorldTransform(QTransform::fromScale(densite, densite));
                }
                cercle(*p, c);
            }
        });
    }
    OublierAttente();
}

void CanevasWidget::OublierAttente() {
    attente_.clear();
    rangees_.clear();
    cercles_.clear();
    lot_.erase(lot_.begin(), lot_.begin() + std::ptrdiff_t(2 * debutLot_));
    debutLot_ = 0;
}

void CanevasWidget::Terminer() {
    ViderLot();
    PeindreAttente();
    if (peintre_.isActive()) peintre_.end();
}

QImage CanevasWidget::Image() {
    Terminer();
    return image_;
}

QRectF CanevasWidget::Bornes(const Forme& f) const {
    QRectF r;
    switch (f.type) {
    case Forme::Polyligne:
        r = f.points.boundingRect();
        break;
    case Forme::Rect:
    case Forme::Cercle:
        r = f.rect.normalized();
        break;
    case Forme::Texte:
        r = QRectF(f.rect.topLeft(), QSizeF(QFontMetricsF(police_, this).horizontalAdvance(f.texte), hauteurLigne_));
        break;
    }
    const double m = f.plume.widthF() + 2;
    return r.adjusted(-m, -m, m, m);
}

void CanevasWidget::Ajouter(Forme&& f) {
    const QRectF b = Bornes(f);
    bornesSurcouche_ = bornesSurcouche_.isNull() ? b : bornesSurcouche_.united(b);
    // The paint under way already covers what it flushes (see Ligne).
    if (!enPeinture_) update(b.toAlignedRect());
    surcouche_.push_back(std::move(f));
}

void CanevasWidget::EffacerSurcouche() {
    if (!lotPersistant_) lot_.resize(2 * debutLot_);
    if (!surcouche_.empty()) update(bornesSurcouche_.toAlignedRect());
    surcouche_.clear();
    bornesSurcouche_ = QRectF();
}

void CanevasWidget::Peindre(QPainter& p, const Forme& f) const {
    p.setPen(f.plume);
    p.setBrush(f.brosse);
    switch (f.type) {
    case Forme::Polyligne:
        p.drawPolyline(f.points);
        break;
    case Forme::Rect:
        p.drawRect(f.rect);
        break;
    case Forme::Cercle:
        p.drawEllipse(f.rect);
        break;
    case Forme::Texte:
        p.setFont(police_);
        p.drawText(QPointF(f.rect.left(), f.rect.top() + ascent_), f.texte);
        break;
    }
}

// ---- Drawing ----

void CanevasWidget::Ligne(float x1, float y1, float x2, float y2, int32_t couleur) {
    if (!Persistant) {
        // The overlay's next paint must include a line still being gathered.
        const double m = std::max(LargeurTrait, 1) + 2;
        update(QRectF(Px(x1, y1), Px(x2, y2)).normalized().adjusted(-m, -m, m, m).toAlignedRect());
    }
    // A line that goes on from the end of the previous one with the same pen
    // only adds its end to the polyline being gathered.
    if (!LotVide() && x1 == finX_ && y1 == finY_ && lotPersistant_ == Persistant &&
        couleur == cleLot_.couleur && Style == cleLot_.style && std::max(LargeurTrait, 1) == cleLot_.largeur) {
        lot_.push_back(x2);
        lot_.push_back(y2);
        finX_ = x2;
        finY_ = y2;
        return;
    }
    ViderLot();
    // A line of the image shows at the next paint, which draws what is
    // gathered, also when nothing else asks for one (a job's moves).
    if (Persistant) MettreAJourTout();
    lot_.insert(lot_.end(), {x1, y1, x2, y2});
    finX_ = x2;
    finY_ = y2;
    cleLot_ = CleCourante(couleur);
    lotPersistant_ = Persistant;
}

void CanevasWidget::Polyligne(const float* xy, size_t n, int32_t couleur) {
    if (n < 2) return;
    if (!Persistant) {
        Canevas::Polyligne(xy, n, couleur);
        return;
    }
    Ligne(xy[0], xy[1], xy[2], xy[3], couleur);
    // Each further line goes on from the end of the one before with the same
    // pen: only its end is added, as Ligne would. Up to a point that is no
    // number (NaN), which no end equals: the lines from there take Ligne's
    // road, as one by one.
    size_t f = 1;
    while (f + 1 < n && xy[2 * f] == xy[2 * f] && xy[2 * f + 1] == xy[2 * f + 1]) ++f;
    if (f >= 2) {
        lot_.insert(lot_.end(), xy + 4, xy + 2 * (f + 1));
        finX_ = xy[2 * f];
        finY_ = xy[2 * f + 1];
    }
    for (size_t k = f + 1; k < n; ++k) {
        const float x1 = xy[2 * k - 2], y1 = xy[2 * k - 1], x2 = xy[2 * k], y2 = xy[2 * k + 1];
        if (x1 == finX_ && y1 == finY_) {
            lot_.push_back(x2);
            lot_.push_back(y2);
            finX_ = x2;
            finY_ = y2;
        } else {
            Ligne(x1, y1, x2, y2, couleur);
        }
    }
}

void CanevasWidget::Rectangle(float x1, float y1, float x2, float y2, int32_t couleur) {
    ViderLot();
    if (Persistant) {
        // One closed polyline, so that a dash pattern runs round the corners.
        Ligne(x1, y1, x2, y1, couleur);
        Ligne(x2, y1, x2, y2, couleur);
        Ligne(x2, y2, x1, y2, couleur);
        Ligne(x1, y2, x1, y1, couleur);
        ViderLot();
        return;
    }
    const QRectF r = QRectF(Px(x1, y1), Px(x2, y2)).normalized();
    Ajouter({Forme::Rect, {}, r, Plume(CleCourante(couleur)), Qt::NoBrush, {}});
}

void CanevasWidget::Cercle(float x, float y, float rayon, int32_t couleur) {
    ViderLot();
    const QPointF c = Px(x, y);
    const double r = std::fabs(double(rayon)) / twipsParPixel_;
    const QRectF boite(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const QPen plume = Plume(CleCourante(couleur));
    const QBrush brosse = Remplissage == StyleRemplissage::Plein ? QBrush(Couleur(CouleurRemplissage)) : QBrush();
    if (Persistant) {
        Commande k;
        k.debut = cercles_.size();
        cercles_.push_back({boite, plume, brosse});
        const double marge = plume.widthF() + 2;
        rangees_.emplace_back(float(boite.top() * Densite() - marge), float(boite.bottom() * Densite() + marge));
        attente_.push_back(k);
        MettreAJourTout();
    } else {
        Ajouter({Forme::Cercle, {}, boite, plume, brosse, {}});
    }
}

void CanevasWidget::Imprimer(const QString& texte) {
    ViderLot();
    const QPointF o(double(TexteX) / twipsParPixel_, double(TexteY) / twipsParPixel_);
    QPen plume(Couleur(CouleurTrait));
    if (Persistant) {
        PeindreAttente();
        QPainter& p = Peintre();
        p.setPen(plume);
        p.setFont(police_);
        p.drawText(QPointF(o.x(), o.y() + ascent_), texte);
    } else {
        Ajouter({Forme::Texte, {}, QRectF(o, QSizeF()), plume, Qt::NoBrush, texte});
    }
}

void CanevasWidget::Effacer() {
    if (Persistant) {
        // What was still to be drawn would be covered anyway.
        OublierAttente();
        lot_.clear();
        if (peintre_.isActive()) peintre_.end();
        // A hidden canvas gets its resize event only when it shows: a redraw
        // made before then must not draw into the image of the old size.
        const QSize taille = (QSizeF(std::max(1, width()), std::max(1, height())) * devicePixelRatioF()).toSize();
        if (image_.size() != taille || image_.devicePixelRatio() != devicePixelRatioF()) NouvelleImage(false);
        image_.fill(kFond);
        surcouche_.clear();
        bornesSurcouche_ = QRectF();
        MettreAJourTout();
    } else {
        EffacerSurcouche();
    }
    TexteX = TexteY = 0;
}

void CanevasWidget::Rafraichir() {
    if (lotPersistant_) ViderLot();
    EffacerSurcouche();
}

// ---- Image ----

void CanevasWidget::NouvelleImage(bool garder) {
    ViderLot();
    PeindreAttente();
    if (peintre_.isActive()) peintre_.end();
    const qreal dpr = devicePixelRatioF();
    const QSize taille = (QSizeF(std::max(1, width()), std::max(1, height())) * dpr).toSize();
    if (garder && image_.size() == taille && image_.devicePixelRatio() == dpr) return;
    QImage nouvelle(taille, QImage::Format_RGB32);
    nouvelle.setDevicePixelRatio(dpr);
    nouvelle.fill(kFond);
    if (garder && !image_.isNull()) {
        QPainter p(&nouvelle);
        p.drawImage(QPointF(0, 0), image_);
    }
    image_ = std::move(nouvelle);
}

void CanevasWidget::resizeEvent(QResizeEvent*) { NouvelleImage(true); }

void CanevasWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) MettreAJourMetrique();
    QWidget::changeEvent(e);
}

void CanevasWidget::MettreAJourTout() {
    if (miseAJourDemandee_) return;
    miseAJourDemandee_ = true;
    update();
}

void CanevasWidget::paintEvent(QPaintEvent* e) {
    miseAJourDemandee_ = false;
    enPeinture_ = true;
    Terminer();
    enPeinture_ = false;
    if (image_.devicePixelRatio() != devicePixelRatioF()) {
        MettreAJourMetrique();
        NouvelleImage(true);
        if (SurImagePerdue) SurImagePerdue();
        Terminer();
    }
    QPainter p(this);
    for (const QRect& r : e->region()) p.drawImage(r, image_, QRectF(r.topLeft() * image_.devicePixelRatio(),
                                                                   QSizeF(r.size()) * image_.devicePixelRatio()));
    if (surcouche_.empty()) return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Forme& f : surcouche_) Peindre(p, f);
}

// ---- Mouse ----

void CanevasWidget::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    emit SourisEnfoncee(Boutons(e->button()), Maj(e->modifiers()), Twips(pos.x()), Twips(pos.y()));
}

void CanevasWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    emit SourisDeplacee(Boutons(e->buttons()), Maj(e->modifiers()), Twips(pos.x()), Twips(pos.y()));
}

void CanevasWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    emit SourisRelachee(Boutons(e->button()), Maj(e->modifiers()), Twips(pos.x()), Twips(pos.y()));
}

void CanevasWidget::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClic(); }

void CanevasWidget::wheelEvent(QWheelEvent* e) {
    const int crans = e->angleDelta().y();
    if (crans == 0) {
        e->ignore();
        return;
    }
    const QPointF pos = e->position();
    emit Molette(crans, Maj(e->modifiers()), Twips(pos.x()), Twips(pos.y()));
    e->accept();
}

// ---- Pointers ----

QCursor CanevasWidget::CurseurCible() {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const int n = 32;
    QPixmap pm(QSize(n, n) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(n / 2.0, n / 2.0);
    // A white halo under the dark strokes keeps the target visible on any line.
    for (int passe = 0; passe < 2; ++passe) {
        QPen pen(passe == 0 ? QColor(255, 255, 255, 220) : QColor(20, 20, 20));
        pen.setWidthF(passe == 0 ? 3.0 : 1.2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 7.0, 7.0);
        p.drawLine(QPointF(c.x(), 2), QPointF(c.x(), c.y() - 3));
        p.drawLine(QPointF(c.x(), c.y() + 3), QPointF(c.x(), n - 2));
        p.drawLine(QPointF(2, c.y()), QPointF(c.x() - 3, c.y()));
        p.drawLine(QPointF(c.x() + 3, c.y()), QPointF(n - 2, c.y()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(c, 1.5, 1.5);
    p.end();
    return QCursor(pm, n / 2, n / 2);
}

QCursor CanevasWidget::CurseurMain() { return QCursor(Qt::ClosedHandCursor); }
