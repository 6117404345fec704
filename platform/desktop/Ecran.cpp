#include "platform/desktop/Ecran.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "core/ModuleINI.h"

namespace Ecran {
namespace {

const QScreen* EcranDe(const QWidget* f) {
    if (f) {
        if (const QWindow* w = f->window()->windowHandle())
            if (w->screen()) return w->screen();
        if (f->screen()) return f->screen();
    }
    return QGuiApplication::primaryScreen();
}

double Tpp(double dpi) { return dpi > 1.0 ? 1440.0 / dpi : 15.0; }

QString Texte(int twips) { return QString::number(twips); }

}  // namespace

double TwipsParPixelX(const QWidget* f) {
    const QScreen* e = EcranDe(f);
    return e ? Tpp(e->logicalDotsPerInchX()) : 15.0;
}
double TwipsParPixelY(const QWidget* f) {
    const QScreen* e = EcranDe(f);
    return e ? Tpp(e->logicalDotsPerInchY()) : 15.0;
}
int TwipsVersPixelsX(double t, const QWidget* f) { return int(std::lround(t / TwipsParPixelX(f))); }
int TwipsVersPixelsY(double t, const QWidget* f) { return int(std::lround(t / TwipsParPixelY(f))); }
double PixelsVersTwipsX(int p, const QWidget* f) { return p * TwipsParPixelX(f); }
double PixelsVersTwipsY(int p, const QWidget* f) { return p * TwipsParPixelY(f); }

QRect Borner(const QRect& voulu, const QRect& ecran, const QSize& mini) {
    if (!ecran.isValid()) return voulu;
    const int l = std::clamp(voulu.width(), std::min(mini.width(), ecran.width()), ecran.width());
    const int h = std::clamp(voulu.height(), std::min(mini.height(), ecran.height()), ecran.height());
    const int x = std::clamp(voulu.x(), ecran.left(), ecran.left() + ecran.width() - l);
    const int y = std::clamp(voulu.y(), ecran.top(), ecran.top() + ecran.height() - h);
    return QRect(x, y, l, h);
}

Placement LirePlacement(const QString& nom, const Placement& d) {
    Placement p;
    p.gauche = Module_INI::INI_LireValeur(nom + QStringLiteral("_Left"), d.gauche);
    p.haut = Module_INI::INI_LireValeur(nom + QStringLiteral("_Top"), d.haut);
    p.largeur = Module_INI::INI_LireValeur(nom + QStringLiteral("_Width"), d.largeur);
    p.hauteur = Module_INI::INI_LireValeur(nom + QStringLiteral("_Height"), d.hauteur);
    p.maximise = Module_INI::INI_LireValeur(nom + QStringLiteral("_max"), d.maximise ? -1 : 0) == -1;
    return p;
}

QRect RestaurerPlacement(QWidget* f, const QString& nom, const Placement& defaut) {
    const Placement p = LirePlacement(nom, defaut);
    const QPoint coin(TwipsVersPixelsX(p.gauche, f), TwipsVersPixelsY(p.haut, f));
    const QScreen* e = QGuiApplication::screenAt(coin);
    if (!e) e = QGuiApplication::primaryScreen();
    QRect r(coin, QSize(TwipsVersPixelsX(p.largeur, f), TwipsVersPixelsY(p.hauteur, f)));
    if (e) r = Borner(r, e->availableGeometry(), f->minimumSizeHint().expandedTo(f->minimumSize()));
    f->move(r.topLeft());
    f->resize(r.size());
    if (p.maximise) f->setWindowState(f->windowState() | Qt::WindowMaximized);
    return r;
}

void MemoriserPlacement(const QWidget* f, const QString& nom, bool avecMax) {
    const Qt::WindowStates etat = f->windowState();
    const bool max = etat & Qt::WindowMaximized;
    Module_INI::LotIni lot;
    if (!(etat & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QPoint pos = f->pos();
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Left"), Texte(int(std::lround(PixelsVersTwipsX(pos.x(), f)))));
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Top"), Texte(int(std::lround(PixelsVersTwipsY(pos.y(), f)))));
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Width"),
                               Texte(int(std::lround(PixelsVersTwipsX(f->width(), f)))));
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Height"),
                               Texte(int(std::lround(PixelsVersTwipsY(f->height(), f)))));
    }
    if (avecMax) Module_INI::INI_Ecrire(nom + QStringLiteral("_Max"), max ? QStringLiteral("-1") : QStringLiteral("0"));
}

}  // namespace Ecran
