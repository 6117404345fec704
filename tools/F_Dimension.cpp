/*
 * Lets the user check and rescale a drawing before it is brought in, with a thinned preview drawn
 * to proportion beside the boxes. Each axis has a ratio box and a result box that recompute one
 * another when editing ends, and with the proportions box ticked the other axis follows. What
 * finally scales the drawing is the ratios; the results are only compared with the table's
 * travels. "Appliquer" scales a fresh preview copy, while "Valider" scales the real points once.
 * The free functions of Module_Dimension do the thinning, scaling and framing without touching a
 * widget, and the dialog feeds them its own state.
 */
#include "tools/F_Dimension.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"

namespace Module_Dimension {

// Keeps the preview near a thousand points: 1400 points give Round(1.4) = 1 and are all kept, 2600
// give Round(2.6) = 3 and one point in three is kept. The result is never 0, which would make the
// loop of CopieApercu endless.
size_t PasApercu(size_t nbPoints) {
    if (nbPoints <= 1000) return 1;
    return std::max<size_t>(1, size_t(Nombres::Round(double(nbPoints) / 1000.0)));
}

// Takes the points at indexes 0, pas, 2 x pas and so on. The last point is kept only when its
// index falls on the step: of 2600 points at step 3, index 2598 is copied and 2599 is not. The
// copy therefore serves for display, not for exact limits.
std::vector<PointTrace> CopieApercu(const std::vector<PointTrace>& trace) {
    const size_t pas = PasApercu(trace.size());
    std::vector<PointTrace> copie;
    copie.reserve(trace.size() / pas + 1);
    for (size_t i = 0; i < trace.size(); i += pas) copie.push_back(trace[i]);
    return copie;
}

namespace {

// ratio x v rounded half to even to 3 decimals. The decimal text decides
// only for products that lie on a half; the others round directly.
float Echelonner(double rapport, float v) {
    // The product is made in double, so that float error does not decide the third decimal. Ratio
    // 0.5 on 0.125 gives 0.0625, that is 62.5 thousandths: it lies on a half, goes to
    // Nombres::Round and ends as 0.062.
    const double p = rapport * double(v);
    const double milliemes = p * 1000.0;
    // An infinite or NaN product has no fractional part to examine and is returned as it is.
    if (!std::isfinite(milliemes)) return float(p);
    const double f = milliemes - std::floor(milliemes);
    // Within a millionth of a half, binary error could tip the result either way, hence the slower
    // decimal path below. Elsewhere nearbyint has no tie to settle.
    if (std::fabs(f - 0.5) > 1e-6) return float(std::nearbyint(milliemes) / 1000.0);
    return float(Nombres::Round(p, 3));
}

}  // namespace

// Scales in place about the origin, not about the drawing's corner: with ratio 2, X from 10 to 30
// becomes 20 to 60. Calling it twice on the same points multiplies the ratios together.
void Echelle(std::vector<PointTrace>& trace, double rapportH, double rapportV) {
    // An axis whose ratio is exactly 1 is skipped altogether, so its coordinates are not even
    // rounded to 3 decimals.
    const bool h = rapportH != 1.0, v = rapportV != 1.0;
    if (!h && !v) return;
    for (PointTrace& p : trace) {
        if (h) p.X = Echelonner(rapportH, p.X);
        if (v) p.Y = Echelonner(rapportV, p.Y);
    }
}

// Finds the limits of the copied points, gives a flat drawing some thickness, then adds a margin.
// For a non-empty copy of finite points both spans come out above zero, which TailleApercu needs
// for its division. An empty copy returns the frame as default-constructed.
CadreApercu Cadre(const std::vector<PointTrace>& copie, double largeurRef, double hauteurRef) {
    CadreApercu c;
    if (copie.empty()) return c;
    double minX = copie[0].X, maxX = minX, minY = copie[0].Y, maxY = minY;
    for (size_t i = 1; i < copie.size(); ++i) {
        // Both limits start on the first point, so a value below the minimum cannot also be above
        // the maximum and the else is enough.
        const PointTrace& p = copie[i];
        if (p.X < minX) minX = p.X;
        else if (p.X > maxX) maxX = p.X;
        if (p.Y < minY) minY = p.Y;
        else if (p.Y > maxY) maxY = p.Y;
    }
    // A span of zero has no aspect: it takes the box's proportions.
    const double r = (largeurRef > 0 && hauteurRef > 0) ? largeurRef / hauteurRef : 1.0;
    if (maxX == minX && maxY == minY) {
        minX -= 0.5 * r, maxX += 0.5 * r, minY -= 0.5, maxY += 0.5;
    } else if (maxY == minY) {
        const double h = (maxX - minX) / r;
        minY -= h / 2, maxY += h / 2;
    } else if (maxX == minX) {
        const double w = (maxY - minY) * r;
        minX -= w / 2, maxX += w / 2;
    }
    // Each upper margin is taken from the span already widened below: 0 to 100 becomes -5 to
    // 105.25. Both axes grow by the same factor, 1.05 x 1.05, so the aspect is unchanged.
    minX -= 0.05 * (maxX - minX);
    minY -= 0.05 * (maxY - minY);
    maxX += 0.05 * (maxX - minX);
    maxY += 0.05 * (maxY - minY);
    c.minX = minX, c.maxX = maxX, c.minY = minY, c.maxY = maxY;
    return c;
}

// Fits the frame's aspect into the reference box, filling one side. In 360 x 240, a frame twice as
// wide as high gives 360 x 180, and a square one gives 240 x 240. hauteurRef and the frame's
// height must not be zero.
void TailleApercu(const CadreApercu& c, double largeurRef, double hauteurRef, double& largeur, double& hauteur) {
    const double a = (c.maxX - c.minX) / (c.maxY - c.minY);
    const double r = largeurRef / hauteurRef;
    if (a > r) {
        largeur = largeurRef;
        hauteur = largeurRef / a;
    } else {
        hauteur = hauteurRef;
        largeur = hauteurRef * a;
    }
}

}  // namespace Module_Dimension

// ---------------------------------------------------------------------------

ApercuDimension::ApercuDimension(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PB1"));
    // paintEvent fills the whole rectangle itself, so no background needs to be laid first.
    setAutoFillBackground(false);
}

// The points and the frame must belong together, since paintEvent maps the first through the
// second. update() only schedules the painting, which later reads these members.
void ApercuDimension::Definir(const std::vector<PointTrace>& copie, const Module_Dimension::CadreApercu& cadre,
                              int32_t couleur) {
    copie_ = copie;
    cadre_ = cadre;
    couleur_ = couleur;
    update();
}

void ApercuDimension::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (copie_.size() < 2) {
        if (copie_.size() == 1) {
            // The colour holds red in its low byte, then green, then blue: 0x0000FF is red and
            // 0xFF0000 is blue. A lone point has no segment to draw and is shown as a dot in the
            // middle.
            p.setPen(QPen(QColor(couleur_ & 0xFF, (couleur_ >> 8) & 0xFF, (couleur_ >> 16) & 0xFF), 1));
            p.drawPoint(width() / 2, height() / 2);
        }
        return;
    }
    const double w = cadre_.maxX - cadre_.minX, h = cadre_.maxY - cadre_.minY;
    // Written as a negation so that a NaN span is refused along with zero and negative ones,
    // before vers divides by it.
    if (!(w > 0) || !(h > 0)) return;
    auto vers = [&](const PointTrace& pt) {
        // Y is measured down from maxY because widget coordinates grow downwards: maxY lands on 0
        // and minY on height().
        return QPointF((pt.X - cadre_.minX) / w * width(), (cadre_.maxY - pt.Y) / h * height());
    };
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor couleur(couleur_ & 0xFF, (couleur_ >> 8) & 0xFF, (couleur_ >> 16) & 0xFF);
    QPen plein(couleur, 1, Qt::SolidLine), pointille(couleur, 1, Qt::DotLine);
    Code2 code = copie_[0].CodeSequence;
    for (size_t i = 1; i < copie_.size(); ++i) {
        // The segment that arrives at a point with another CodeSequence is dotted, as a jump
        // between two sequences. With codes 1, 1, 2, 2 the middle one of the three segments is
        // dotted.
        const bool saut = copie_[i].CodeSequence != code;
        code = copie_[i].CodeSequence;
        p.setPen(saut ? pointille : plein);
        p.drawLine(vers(copie_[i - 1]), vers(copie_[i]));
    }
}

namespace {

// The frame of the preview: PB1 and the sixteen dimension lines around it,
// one dimension under the box and one along its right edge.
class ZoneCotes : public QWidget {
public:
    explicit ZoneCotes(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ZoneApercu")); }
    QWidget* boite = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        // boite stays null until CreerControles has made PB1, and a paint before that draws
        // nothing.
        if (!boite) return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // PB1 is a child of this widget, so its geometry is already in the coordinates painted
        // here and the dimensions follow its current size.
        const QRect b = boite->geometry();
        // The outermost marks reach e + f = 14 pixels past the box, inside the 24 pixels that
        // CreerControles leaves on the right and below.
        const int e = 10, f = 4;  // distance of the dimension line, size of its marks
        // Under the box: two extension lines, the dimension line, its arrows
        // and a middle mark.
        const int y = b.bottom() + e;
        p.drawLine(b.left(), b.bottom() + 2, b.left(), y + f);
        p.drawLine(b.right(), b.bottom() + 2, b.right(), y + f);
        p.drawLine(b.left(), y, b.right(), y);
        p.drawLine(b.left(), y, b.left() + f, y - f);
        p.drawLine(b.left(), y, b.left() + f, y + f);
        p.drawLine(b.right(), y, b.right() - f, y - f);
        p.drawLine(b.right(), y, b.right() - f, y + f);
        p.drawLine(b.center().x(), y - f / 2, b.center().x(), y + f / 2);
        // Along the right edge, the same.
        const int x = b.right() + e;
        p.drawLine(b.right() + 2, b.top(), x + f, b.top());
        p.drawLine(b.right() + 2, b.bottom(), x + f, b.bottom());
        p.drawLine(x, b.top(), x, b.bottom());
        p.drawLine(x, b.top(), x - f, b.top() + f);
        p.drawLine(x, b.top(), x + f, b.top() + f);
        p.drawLine(x, b.bottom(), x - f, b.bottom() - f);
        p.drawLine(x, b.bottom(), x + f, b.bottom() - f);
        p.drawLine(x - f / 2, b.center().y(), x + f / 2, b.center().y());
    }
};

const QString kSection = QStringLiteral("F_Dimension");

QString Texte(double v) { return Nombres::TexteDouble(v, QLocale()); }

// A number the user typed: either separator, "," never groups digits.
bool Lire(const QLineEdit* boite, double* v) { return Nombres::LireNombre(boite->text(), v); }
// An unreadable box counts as 0 here. Code that must tell a typed 0 from a bad entry calls Lire
// and looks at its result, as Verifier does.
double Lu(const QLineEdit* boite) {
    double v = 0;
    return Lire(boite, &v) ? v : 0.0;
}
// The leading number, "," read as "."; 0 when there is none.
double LuSouple(const QLineEdit* boite) {
    QString t = boite->text();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Nombres::Val(t);
}

void Erreur(const QString& cle) {
    ku::MsgBox(Module_INI::Traduction(kSection, cle), ku::MsgButtons::Ok, ku::MsgIcon::Critical,
               QStringLiteral("KU-DVK"));
}

}  // namespace

// The caller's points and counter are held by reference: "Valider" changes the first and "Annuler"
// the second, so both must outlive the dialog. The controls are created before Form_Load, which
// fills them.
F_Dimension::F_Dimension(std::vector<PointTrace>& trace, int32_t& nbPoints, float xmin, float xmax, float ymin,
                         float ymax, QWidget* parent)
    : QDialog(parent), trace_(trace), nbPoints_(nbPoints), xmin_(xmin), xmax_(xmax), ymin_(ymin), ymax_(ymax) {
    CreerControles();
    Form_Load();
}

// Works on the program's own drawing. This is the case that Btn_OK_Click recognises by the address
// of trace_.
F_Dimension::F_Dimension(QWidget* parent) : F_Dimension(TraceInitial, NbPoints, Xmin, Xmax, Ymin, Ymax, parent) {}

// Builds the controls, the layout and the connections. The tag and tooltip properties must be in
// place before Form_Load calls Module1::Traduire on the window.
void F_Dimension::CreerControles() {
    setObjectName(QStringLiteral("F_Dimension"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Validez ou modifiez les dimensions"));
    setModal(true);

    auto boite = [this](const char* nom, const char* bulle, bool saisie) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(nom));
        if (bulle) b->setProperty(Module1::PROP_TOOLTIP, QLatin1String(bulle));
        // The two initial sizes are for display, so they are disabled and get no numeric filter.
        b->setEnabled(saisie);
        if (saisie) Module1::InstallerFiltreNumerique(b);
        return b;
    };
    auto etiquette = [this](const char* nom, const char* cle, const char* texte) {
        auto* l = new QLabel(QString::fromUtf8(texte), this);
        l->setObjectName(QLatin1String(nom));
        l->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        return l;
    };
    TB_H_Initial = boite("TB_H_Initial", nullptr, false);
    TB_V_Initial = boite("TB_V_Initial", nullptr, false);
    TB_H_Rapport = boite("TB_H_Rapport", "tt7", true);
    TB_V_Rapport = boite("TB_V_Rapport", "tt3", true);
    TB_H_Resultat = boite("TB_H_Resultat", "tt8", true);
    TB_V_Resultat = boite("TB_V_Resultat", "tt4", true);

    auto* grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("X"), this), 1, 0);
    grille->addWidget(new QLabel(QStringLiteral("Y"), this), 3, 0);
    // Rows 0 and 2 hold the captions of the X and Y boxes placed in rows 1 and 3. The captions are
    // made twice under the same object names, so a search by name can meet either.
    for (int rangee : {0, 2}) {
        grille->addWidget(etiquette("Label8", "2", "Initial"), rangee, 1);
        grille->addWidget(etiquette("Label9", "3", "Rapport"), rangee, 2);
        grille->addWidget(etiquette("Label10", "4", "Résultat (mm)"), rangee, 3);
    }
    grille->addWidget(TB_H_Initial, 1, 1);
    grille->addWidget(TB_H_Rapport, 1, 2);
    grille->addWidget(TB_H_Resultat, 1, 3);
    grille->addWidget(TB_V_Initial, 3, 1);
    grille->addWidget(TB_V_Rapport, 3, 2);
    grille->addWidget(TB_V_Resultat, 3, 3);

    CB_Proportions = new QCheckBox(QStringLiteral("Conserver les proportions"), this);
    CB_Proportions->setObjectName(QStringLiteral("CB_Proportions"));
    CB_Proportions->setProperty(Module1::PROP_TAG, QStringLiteral("6"));
    CB_Proportions->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt6"));
    CB_Proportions->setChecked(true);

    Label1 = etiquette("Label1", "9", "");
    Label1->setWordWrap(true);

    auto bouton = [this](const char* nom, const char* cle, const char* texte) {
        auto* b = new QPushButton(QString::fromUtf8(texte), this);
        b->setObjectName(QLatin1String(nom));
        b->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        // A QPushButton in a dialog would otherwise become the default one on taking focus, and
        // Enter would no longer go to "Annuler".
        b->setAutoDefault(false);
        return b;
    };
    Btn_OK = bouton("Btn_OK", "11", "Valider");
    Btn_Appliquer = bouton("Btn_Appliquer", "10", "Appliquer");
    Btn_Annuler = bouton("Btn_Annuler", "13", "Annuler");
    // The default button is "Annuler": Enter anywhere abandons the import,
    // only a click on "Valider" brings the drawing in.
    Btn_Annuler->setDefault(true);

    auto* zone = new ZoneCotes(this);
    zoneApercu_ = zone;
    PB1 = new ApercuDimension(zone);
    zone->boite = PB1;
    // Form_Load reads this size back as the largest the preview may take.
    PB1->setGeometry(0, 0, 360, 240);
    // The zone keeps a fixed size, so the dialog's layout does not move when DessinApercu shrinks
    // PB1 inside it.
    zone->setFixedSize(360 + 24, 240 + 24);

    SB1 = new QStatusBar(this);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->setProperty(Module1::PROP_TAG, QStringLiteral("12"));
    SB1->setSizeGripEnabled(false);
    for (int i = 1; i <= 3; ++i) {
        auto* l = new QLabel(SB1);
        l->setObjectName(QStringLiteral("SB1_Panneau%1").arg(i));
        l->setProperty("Panneau", i);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(qRound(500.0 / 15.0));  // 500 twips
        SB1->addWidget(l);
    }

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(Btn_OK);
    boutons->addWidget(Btn_Appliquer);
    boutons->addStretch();
    boutons->addWidget(Btn_Annuler);

    auto* gauche = new QVBoxLayout;
    gauche->addLayout(grille);
    gauche->addWidget(CB_Proportions);
    gauche->addWidget(Label1);
    gauche->addStretch();
    gauche->addLayout(boutons);
    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche);
    haut->addWidget(zone, 0, Qt::AlignTop);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(SB1);

    // editingFinished comes from the user's Enter or loss of focus, not from setText, so the
    // handlers can fill each other's boxes without calling one another in a loop.
    connect(TB_H_Rapport, &QLineEdit::editingFinished, this, &F_Dimension::TB_H_Rapport_LostFocus);
    connect(TB_V_Rapport, &QLineEdit::editingFinished, this, &F_Dimension::TB_V_Rapport_LostFocus);
    connect(TB_H_Resultat, &QLineEdit::editingFinished, this, &F_Dimension::TB_H_Resultat_LostFocus);
    connect(TB_V_Resultat, &QLineEdit::editingFinished, this, &F_Dimension::TB_V_Resultat_LostFocus);
    connect(CB_Proportions, &QCheckBox::clicked, this, &F_Dimension::CB_Proportions_Click);
    connect(Btn_OK, &QPushButton::clicked, this, &F_Dimension::Btn_OK_Click);
    connect(Btn_Appliquer, &QPushButton::clicked, this, &F_Dimension::Btn_Appliquer_Click);
    connect(Btn_Annuler, &QPushButton::clicked, this, &F_Dimension::Btn_Annuler_Click);
}

// Searches by the "Panneau" property set at creation, 1 to 3. An unknown number gives nullptr, and
// Form_Load uses the result without a test, so its numbers must match those created.
QLabel* F_Dimension::Panneau(int n) const {
    for (QLabel* l : SB1->findChildren<QLabel*>())
        if (l->property("Panneau").toInt() == n) return l;
    return nullptr;
}

void F_Dimension::ExplicationTexte() {
    // The tag changes along with the text, so both refer to the same translation entry, 14.
    Label1->setProperty(Module1::PROP_TAG, QStringLiteral("14"));
    Label1->setText(Module_INI::Traduction(kSection, QStringLiteral("14")));
}

// Translates first, then fills the boxes with the starting values, reads the table's travels and
// draws the unscaled preview.
void F_Dimension::Form_Load() {
    Module1::Traduire(this);
    Panneau(1)->setText(Module_INI::Traduction(kSection, QStringLiteral("12")));
    const QString un = Texte(Nombres::Round(1.0, 7));
    TB_H_Rapport->setText(un);
    TB_V_Rapport->setText(un);
    TB_H_Initial->setText(Nombres::TexteSimple(xmax_ - xmin_, QLocale()));
    TB_V_Initial->setText(Nombres::TexteSimple(ymax_ - ymin_, QLocale()));
    // Computed from the displayed texts and shown to 2 decimals: an initial 123.456 gives 123.46
    // while the ratio stays 1, so validating as is leaves the points untouched.
    TB_H_Resultat->setText(Texte(Nombres::Round(Lu(TB_H_Initial) * Lu(TB_H_Rapport), 2)));
    TB_V_Resultat->setText(Texte(Nombres::Round(Lu(TB_V_Initial) * Lu(TB_V_Rapport), 2)));

    // The travels as the settings file holds them: a project never changes them.
    const QString section = QStringLiteral("table_") + TableCourante;
    courseX_ = float(Module_INI::INI_LireSectionValeur(section, QStringLiteral("TB_SAV_18"), 600.0));
    courseY_ = float(Module_INI::INI_LireSectionValeur(section, QStringLiteral("TB_SAV_19"), 400.0));
    Panneau(2)->setText(QStringLiteral("X = ") + Nombres::TexteSimple(courseX_, QLocale()) + QStringLiteral(" mm"));
    Panneau(3)->setText(QStringLiteral("Y = ") + Nombres::TexteSimple(courseY_, QLocale()) + QStringLiteral(" mm"));

    // Taken before the first drawing, because DessinApercu resizes PB1. Read any later, the
    // reference would shrink to the last preview.
    largeurRef_ = PB1->width();
    hauteurRef_ = PB1->height();
    CopieApercu();
    DessinApercu();
}

// Always starts again from the unscaled trace_, which keeps repeated uses of "Appliquer" from
// adding up: ratio 2 applied twice still shows twice the size, not four times.
void F_Dimension::CopieApercu() { copie_ = Module_Dimension::CopieApercu(trace_); }

void F_Dimension::DessinApercu() {
    const Module_Dimension::CadreApercu c = Module_Dimension::Cadre(copie_, largeurRef_, hauteurRef_);
    double w = largeurRef_, h = hauteurRef_;
    Module_Dimension::TailleApercu(c, largeurRef_, hauteurRef_, w, h);
    // A very flat drawing can round to nothing: at 1000 to 1 the height is 0.36 and lround gives
    // 0, so a minimum of 1 pixel is kept.
    PB1->resize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
    PB1->Definir(copie_, c, CouleurInitial);
    // The dimension lines lie outside PB1 and must be repainted when its size changes; Definir
    // repaints only PB1.
    if (zoneApercu_) zoneApercu_->update();
}

// A new X ratio gives the X result, then Y if the proportions are kept. With initial sizes 200 and
// 80, "0,5" gives 100, copies the ratio to Y and gives 40.
void F_Dimension::TB_H_Rapport_LostFocus() {
    double v = 0;
    // The text is rewritten only when it reads as a number. A bad entry stays visible, and
    // Verifier will report it.
    if (Lire(TB_H_Rapport, &v)) TB_H_Rapport->setText(Texte(LuSouple(TB_H_Rapport)));
    TB_H_Resultat->setText(Texte(LuSouple(TB_H_Initial) * LuSouple(TB_H_Rapport)));
    if (CB_Proportions->isChecked()) {
        TB_V_Rapport->setText(TB_H_Rapport->text());
        TB_V_Resultat->setText(Texte(Lu(TB_V_Initial) * Lu(TB_V_Rapport)));
    }
}

// The same path with Y leading: the typed Y ratio gives the Y result and, with the proportions
// kept, replaces the X ratio.
void F_Dimension::TB_V_Rapport_LostFocus() {
    double v = 0;
    if (Lire(TB_V_Rapport, &v)) TB_V_Rapport->setText(Texte(LuSouple(TB_V_Rapport)));
    TB_V_Resultat->setText(Texte(LuSouple(TB_V_Initial) * LuSouple(TB_V_Rapport)));
    if (CB_Proportions->isChecked()) {
        TB_H_Rapport->setText(TB_V_Rapport->text());
        TB_H_Resultat->setText(Texte(Lu(TB_H_Initial) * Lu(TB_H_Rapport)));
    }
}

// Works backwards from the wanted size: 30 typed over an initial 90 gives the ratio 0.3333333.
// Seven decimals suffice here, since Echelle turns 90 into 29.999997 and rounds it to 30.
void F_Dimension::TB_H_Resultat_LostFocus() {
    const double initial = Lu(TB_H_Initial);
    // A drawing with no width has no ratio to deduce; the division is avoided and the ratio stays
    // as it was.
    if (initial == 0) return;
    TB_H_Rapport->setText(Texte(Nombres::Round(LuSouple(TB_H_Resultat) / initial, 7)));
    if (CB_Proportions->isChecked()) {
        TB_V_Rapport->setText(TB_H_Rapport->text());
        TB_V_Resultat->setText(Texte(Nombres::Round(Lu(TB_V_Initial) * Lu(TB_V_Rapport), 7)));
    }
}

// The Y counterpart; a drawing with no height, such as a horizontal line, leaves through the same
// zero test.
void F_Dimension::TB_V_Resultat_LostFocus() {
    const double initial = Lu(TB_V_Initial);
    if (initial == 0) return;
    TB_V_Rapport->setText(Texte(Nombres::Round(LuSouple(TB_V_Resultat) / initial, 7)));
    if (CB_Proportions->isChecked()) {
        TB_H_Rapport->setText(TB_V_Rapport->text());
        TB_H_Resultat->setText(Texte(Nombres::Round(Lu(TB_H_Initial) * Lu(TB_H_Rapport), 7)));
    }
}

void F_Dimension::CB_Proportions_Click() {
    // Unticking changes nothing: both axes keep their values and become independent. Ticking makes
    // X the leader, and the ratio typed for Y is lost.
    if (!CB_Proportions->isChecked()) return;
    TB_V_Rapport->setText(TB_H_Rapport->text());
    TB_V_Resultat->setText(Texte(Nombres::Round(Lu(TB_V_Initial) * Lu(TB_V_Rapport), 2)));
}

// Takes in an edit still under way in the focused box, for which editingFinished may not have
// come, so the checks see ratios and results that agree.
void F_Dimension::ValiderSaisie() {
    QWidget* f = focusWidget();
    if (f == TB_H_Rapport && TB_H_Rapport->isModified()) TB_H_Rapport_LostFocus();
    else if (f == TB_V_Rapport && TB_V_Rapport->isModified()) TB_V_Rapport_LostFocus();
    else if (f == TB_H_Resultat && TB_H_Resultat->isModified()) TB_H_Resultat_LostFocus();
    else if (f == TB_V_Resultat && TB_V_Resultat->isModified()) TB_V_Resultat_LostFocus();
    // A result handler does not rewrite its own box, so its modified flag would survive and the
    // same entry would be handled again at the next call.
    for (QLineEdit* b : {TB_H_Rapport, TB_V_Rapport, TB_H_Resultat, TB_V_Resultat}) b->setModified(false);
}

// The two ratios are usable only when this returns true; after a refusal they may have been partly
// filled. It shows one message at most, for the first check that fails.
bool F_Dimension::Verifier(double& rapportH, double& rapportV) {
    ValiderSaisie();
    double resultatH = 0, resultatV = 0;
    if (!Lire(TB_H_Rapport, &rapportH) || !Lire(TB_V_Rapport, &rapportV) || !Lire(TB_H_Resultat, &resultatH) ||
        !Lire(TB_V_Resultat, &resultatV)) {
        Erreur(QStringLiteral("lib003"));
        return false;
    }
    if (rapportH == 0 || rapportV == 0) {
        Erreur(QStringLiteral("lib001"));
        return false;
    }
    // Both sides are compared as float because the travels are stored that way: 600.1 as a double
    // is greater than 600.1 as a float, and a size equal to the travel would be refused.
    if (float(resultatH) > courseX_ || float(resultatV) > courseY_) {
        Erreur(QStringLiteral("lib002"));
        return false;
    }
    return true;
}

void F_Dimension::Btn_OK_Click() {
    double h = 1, v = 1;
    if (!Verifier(h, v)) return;
    // trace_ is still at its initial size here, whatever was previewed, so the ratios are applied
    // once.
    Module_Dimension::Echelle(trace_, h, v);
    // The notification concerns the program's own drawing; another vector passed by a caller does
    // not trigger it.
    if (&trace_ == &TraceInitial) Module_Sequence::TraceModifiee();
    issue_ = Issue::Valide;
    done(QDialog::Accepted);
}

// Shows the effect on the preview copy alone; trace_ and the boxes' meaning, relative to the
// initial size, do not change.
void F_Dimension::Btn_Appliquer_Click() {
    double h = 1, v = 1;
    if (!Verifier(h, v)) return;
    CopieApercu();
    Module_Dimension::Echelle(copie_, h, v);
    DessinApercu();
}

void F_Dimension::Btn_Annuler_Click() {
    // The zero in the caller's counter marks the drawing as abandoned; the points themselves are
    // not erased here. Closing the window also returns Rejected but leaves the counter, so issue_
    // tells the two apart.
    nbPoints_ = 0;
    issue_ = Issue::Annule;
    done(QDialog::Rejected);
}

void F_Dimension::keyPressEvent(QKeyEvent* e) {
    // No cancel key: Escape must not throw the drawing away, nor close.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void F_Dimension::reject() {
    // Only the close box comes here (Escape is taken above): the drawing
    // stays as it is.
    issue_ = Issue::Ferme;
    done(QDialog::Rejected);
}

void F_Dimension::closeEvent(QCloseEvent* e) {
    // A result already given by "Valider" or "Annuler" must survive a later close event. While the
    // window is visible, QDialog::closeEvent goes on to call reject().
    if (issue_ != Issue::Valide && issue_ != Issue::Annule) issue_ = Issue::Ferme;
    QDialog::closeEvent(e);
}
