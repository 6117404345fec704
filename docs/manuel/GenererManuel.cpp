// Builds the user manual "KU-DVK V4.pdf" from its text (Markdown) at build
// time. The pictures are the program's real windows, opened offscreen on the
// sample drawings in a private program folder and grabbed, so that they always
// show the windows as the program builds them.
//
//   ku-manuel <manuel.md> <data folder with the sample drawings> <output.pdf>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextFrame>
#include <QTextLayout>
#include <QPdfWriter>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QWidget>
#include <cstdio>
#include <map>

#include "core/Dossiers.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "machine/F_ParamMachine.h"
#include "machine/F_PilMan.h"
#include "machine/FabriqueCarte.h"
#include "machining/F_Fraisage.h"
#include "machining/F_Gcode.h"
#include "main_window/F_Representation.h"
#include "tools/ExecutionModale.h"
#include "tools/F_BD.h"
#include "tools/F_Dimension.h"
#include "tools/F_Exporter.h"

namespace {

std::map<QString, QImage> images;

void Photo(const QString& nom, QWidget* w) {
    if (!w) return;
    w->show();
    QApplication::processEvents();
    images[nom] = w->grab().toImage();
}

// A short program for the G-code window: a 40 mm square cut 2 mm deep.
const char* const kGcode =
    "(Carre 40 mm)\r\nG21\r\nG90\r\nG00 Z5\r\nG00 X10 Y10\r\nG01 Z-2 F120\r\nG01 X50 Y10 F600\r\n"
    "G01 X50 Y50\r\nG01 X10 Y50\r\nG01 X10 Y10\r\nG00 Z5\r\nG00 X0 Y0\r\nM02\r\n";

bool PrendrePhotos(const QString& donnees, const QString& dossier) {
    // Every question answered by its first button, without a window.
    ku::SetMsgHandler([](const ku::Message& m) {
        switch (m.buttons) {
        case ku::MsgButtons::YesNo:
        case ku::MsgButtons::YesNoCancel:
            return ku::MsgResult::No;
        case ku::MsgButtons::OkCancel:
        case ku::MsgButtons::RetryCancel:
            return ku::MsgResult::Cancel;
        default:
            return ku::MsgResult::Ok;
        }
    });
    Langue = QStringLiteral("fr");
    Module_INI::CreerIniDefaut(QStringLiteral("Linux"));
    for (const char* d : {"Cercle.dxf", "Carre.dxf", "Octogone.dxf"})
        QFile::copy(donnees + QLatin1Char('/') + QLatin1String(d), dossier + QLatin1Char('/') + QLatin1String(d));
    Module_Carte::CreerCarte(QStringLiteral("sim"));
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    Module1::LireCouleurs();
    Module1::LireOutil();
    Module1::LireOptions();
    Module1::LireTable(TableCourante);
    Module1::LireMateriau();

    ExecutionModale<F_Dimension>::Definir([](F_Dimension& d) {
        Photo(QStringLiteral("dimensions.png"), &d);
        d.Btn_OK->click();
    });

    QPointer<F_Representation> f = new F_Representation;
    f->LigneDeCommande.clear();
    f->Form_Load();
    f->resize(1000, 640);
    f->show();
    QApplication::processEvents();
    Photo(QStringLiteral("principale-vide.png"), f);
    if (!f->OuvrirFichier(dossier + QStringLiteral("/Octogone.dxf"))) return false;
    QApplication::processEvents();
    f->Option1_Click(0);
    Photo(QStringLiteral("principale.png"), f);
    f->Option1_Click(1);
    Photo(QStringLiteral("usinage-parametres.png"), f);

    if (F_PilMan* p = F_PilMan::Instance()) Photo(QStringLiteral("pilotage.png"), p);
    if (F_Fraisage* u = F_Fraisage::Montrer()) {
        Photo(QStringLiteral("usinage.png"), u);
        u->close();
    }
    {
        const QString programme = dossier + QStringLiteral("/carre.nc");
        QFile g(programme);
        if (g.open(QIODevice::WriteOnly)) g.write(kGcode);
        g.close();
        F_Gcode w(f);
        w.resize(900, 560);
        w.ChargerFichier(programme);
        Photo(QStringLiteral("gcode.png"), &w);
    }
    // As the menu opens it: loaded with the current table.
    F_ParamMachine::DefinirExecution([](F_ParamMachine& w) { Photo(QStringLiteral("machine.png"), &w); });
    F_ParamMachine::Montrer(f);
    F_ParamMachine::DefinirExecution(nullptr);
    {
        F_BD w(f);
        w.resize(900, 320);
        Photo(QStringLiteral("materiaux.png"), &w);
    }
    {
        F_Exporter w(f);
        Photo(QStringLiteral("exporter.png"), &w);
    }
    if (F_PilMan* p = F_PilMan::Instance()) p->close();
    ExecutionModale<F_Dimension>::Definir(nullptr);
    f->close();
    delete f.data();
    Module_Carte::LibererCarte();
    return true;
}

// QTextDocument::print lays out and prints a copy of the document, which asks
// its parent, this document, for the pictures.
class Document : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl& nom) override {
        if (type == QTextDocument::ImageResource) {
            const auto i = images.find(nom.toString());
            if (i != images.end()) return i->second;
        }
        return QTextDocument::loadResource(type, nom);
    }
};

// The page, at the 96 dots per inch the text is laid out at: A4 with 2 cm
// margins.
constexpr double kPouce = 96.0 / 25.4;
constexpr double kLargeurPage = 210.0 * kPouce, kHauteurPage = 297.0 * kPouce, kMarge = 20.0 * kPouce;

// The picture of a fragment, or null when the fragment is none.
const QImage* ImageDe(const QTextFragment& frag) {
    if (!frag.isValid() || !frag.charFormat().isImageFormat()) return nullptr;
    const auto i = images.find(frag.charFormat().toImageFormat().name());
    return i == images.end() ? nullptr : &i->second;
}

void Dimensionner(QTextDocument& doc, const QTextFragment& frag, double largeur, double hauteur) {
    QTextImageFormat format = frag.charFormat().toImageFormat();
    format.setWidth(largeur);
    format.setHeight(hauteur);
    QTextCursor c(&doc);
    c.setPosition(frag.position());
    c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
    c.setCharFormat(format);
    // A change lays out only its own block; the pages after it need the
    // whole layout again.
    doc.setPageSize(doc.pageSize());
}

// Every picture at most as wide as the text; a picture named but not taken
// stops the build.
bool PlacerImages(QTextDocument& doc, double largeurTexte) {
    bool ok = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || !frag.charFormat().isImageFormat()) continue;
            const QImage* image = ImageDe(frag);
            if (!image) {
                std::fprintf(stderr, "ku-manuel: no picture \"%s\"\n", qPrintable(frag.charFormat().toImageFormat().name()));
                ok = false;
                continue;
            }
            // A tall window keeps room for its caption on the same page.
            const double rapport = double(image->height()) / std::max(1, image->width());
            double l = std::min<double>(largeurTexte, image->width());
            if (l * rapport > 0.55 * largeurTexte * 1.414) l = 0.55 * largeurTexte * 1.414 / rapport;
            Dimensionner(doc, frag, l, l * rapport);
        }
    }
    return ok;
}

// A picture too tall for what is left of its page goes to the next one and
// leaves the end of the page empty: it is made smaller to fit there instead,
// unless that would make it less than two thirds of its size.
void AjusterAuxPages(QTextDocument& doc) {
    const double utile = kHauteurPage - 2 * kMarge;
    QTextBlock precedent;
    for (QTextBlock b = doc.begin(); b.isValid(); precedent = b, b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!ImageDe(frag) || !precedent.isValid()) continue;
            QAbstractTextDocumentLayout* mise = doc.documentLayout();
            const QRectF avant = mise->blockBoundingRect(precedent);
            const QRectF ici = mise->blockBoundingRect(b);
            const int pageAvant = int(avant.bottom() / kHauteurPage);
            // A line that does not fit is moved down to the next page inside its block.
            const double haut = ici.top() + (b.layout()->lineCount() ? b.layout()->lineAt(0).y() : 0.0);
            if (int(haut / kHauteurPage) == pageAvant) continue;
            // The room left below the text before it, less a line for the spacing.
            const double reste = (pageAvant + 1) * kHauteurPage - kMarge - avant.bottom() - 2.0 * b.blockFormat().topMargin() -
                                 QFontMetricsF(doc.defaultFont()).lineSpacing();
            const QTextImageFormat format = frag.charFormat().toImageFormat();
            if (reste <= 0 || reste < format.height() * 2.0 / 3.0 || reste > utile) continue;
            const double k = reste / format.height();
            Dimensionner(doc, frag, format.width() * k, format.height() * k);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ku-manuel <manuel.md> <data folder> <output.pdf>\n");
        return 2;
    }
    // No screen needed: the windows are drawn offscreen, the settings go to a
    // private program folder.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KU_DVK_CARD", "sim");
    QTemporaryDir maison;
    if (!maison.isValid()) return 1;
    qputenv("KU_DVK_HOME", QFile::encodeName(maison.path()));
    qputenv("HOME", QFile::encodeName(maison.path()));
    qputenv("TMPDIR", QFile::encodeName(maison.path()));
    // The offscreen platform's remarks on window handling are no news in a build log.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    QApplication app(argc, argv);

    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString sortie = QString::fromLocal8Bit(argv[3]);
    QFile texte(source);
    if (!texte.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ku-manuel: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!PrendrePhotos(QString::fromLocal8Bit(argv[2]), Dossiers::Programme())) {
        std::fprintf(stderr, "ku-manuel: the sample drawing did not open\n");
        return 1;
    }

    QDir().mkpath(QFileInfo(sortie).absolutePath());
    const QString temporaire = sortie + QStringLiteral(".tmp");
    {
        QPdfWriter pdf(temporaire);
        pdf.setTitle(QStringLiteral("KU-DVK V4 : manuel de l'utilisateur"));
        pdf.setCreator(QStringLiteral("KU-DVK"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

        Document doc;
        QFont police(QStringLiteral("DejaVu Sans"));
        police.setPointSizeF(10);
        doc.setDefaultFont(police);
        doc.setDefaultStyleSheet(QStringLiteral("h1 { color: #1f3f7f; } h2 { color: #1f3f7f; }"));
        doc.setMarkdown(QString::fromUtf8(texte.readAll()));
        // Laid out in pages here, so that the pictures can be fitted to them.
        doc.setPageSize(QSizeF(kLargeurPage, kHauteurPage));
        QTextFrameFormat cadre = doc.rootFrame()->frameFormat();
        cadre.setMargin(kMarge);
        doc.rootFrame()->setFrameFormat(cadre);
        if (!PlacerImages(doc, kLargeurPage - 2 * kMarge - 4.0)) return 1;
        AjusterAuxPages(doc);

        // The layout runs in steps; the last block's place needs it whole.
        doc.documentLayout()->blockBoundingRect(doc.lastBlock());
        QPainter p(&pdf);
        const double echelle = pdf.resolution() / 96.0;
        p.scale(echelle, echelle);
        // The page numbers in the text's size, in the page's units.
        QFont numero = doc.defaultFont();
        numero.setPixelSize(qRound(doc.defaultFont().pointSizeF() * 96.0 / 72.0));
        for (int page = 0; page < doc.pageCount(); ++page) {
            if (page > 0) pdf.newPage();
            p.save();
            p.translate(0, -page * kHauteurPage);
            doc.drawContents(&p, QRectF(0, page * kHauteurPage, kLargeurPage, kHauteurPage));
            p.restore();
            p.setFont(numero);
            p.drawText(QRectF(kMarge, kHauteurPage - kMarge, kLargeurPage - 2 * kMarge, kMarge / 2),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(page + 1));
        }
    }
    QFile::remove(sortie);
    if (!QFile::rename(temporaire, sortie)) {
        std::fprintf(stderr, "ku-manuel: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
