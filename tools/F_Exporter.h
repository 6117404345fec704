#pragma once
// The export dialog: writes the drawing, or its tool-offset paths, to a DAT
// or DXF file through the geometry library, optionally one DAT file per
// sequence. It never changes the document.
//
// A completed export ends with its report and closes the window. A cancelled
// save dialog, a wrong extension, Cancel at the per-sequence question,
// nothing to export or a failed write (reported with the path and the
// reason) leave the window open for another try.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry/PointTrace.h"
#include "core/SequenceDecalee.h"

class QGroupBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace Module_Export {

// Length of the header of a single-file export.
inline constexpr int LONGUEUR_ENTETE = 260;

// Header of a single-file export: the file's name without its folder,
// " - X=", the points' width, " - Y=", their height (pattern "0.00"), padded
// with spaces and cut to exactly 260 characters.
QString Entete(const QString& chemin, const std::vector<PointTrace>& points);
// Header of the n-th file of a per-sequence export: "#001", "#002", ...
QString EnteteSequence(int numero);
// Name of the n-th file of a per-sequence export: the chosen path without
// its last "." and extension, the number on three digits, "." and the
// extension as typed ("C:\pieces\aile.DAT" gives "C:\pieces\aile001.DAT").
QString NomSequence(const QString& chemin, int numero);

// One file to write.
struct Fichier {
    QString chemin;
    QString entete;
    std::vector<PointTrace> points;
};

// The files an export writes. `decale`: the offset paths rather than the
// drawing (its first `nbPoints` points). Per sequence: one file per run of
// equal sequence codes of the drawing, or per offset record with points,
// numbered from 1; else one file of all the points. An export with no point
// at all gives no file.
std::vector<Fichier> Fichiers(const QString& chemin, bool decale, bool parSequence,
                              const std::vector<PointTrace>& dessin, int32_t nbPoints,
                              const std::vector<SequenceDecalee>& decalages);

// Writes the files in order and stops at the first that fails.
struct Resultat {
    int ecrits = 0;     // files written
    int32_t erreur = 0; // the library's error number of the failed file, 0 when all were written
    int raison = 0;     // the system's error number (errno) of that failure, 0 when it gave none
};
Resultat Ecrire(const std::vector<Fichier>& fichiers);

}  // namespace Module_Export

class F_Exporter : public QDialog {
public:
    explicit F_Exporter(QWidget* parent = nullptr);

    // Loads the window and runs it modally.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_Exporter&)> execution);

    // ---- Handlers ----
    void Btn_Gener_Fichier_Click();
    void Timer_Avancement_Timer();

    // True once an export has completed (the window then closes).
    bool Exporte() const { return exporte_; }

    // ---- Controls ----
    QGroupBox* Frame_Format = nullptr;
    std::array<QRadioButton*, 2> Option1{};  // 0 DAT, 1 DXF
    QGroupBox* Frame_Decal = nullptr;
    std::array<QRadioButton*, 2> Option2{};  // 0 the drawing, 1 the offset paths
    QPushButton* Btn_Gener_Fichier = nullptr;
    QGroupBox* Frame_Avancement = nullptr;
    QProgressBar* ProgressBar_Avancement = nullptr;
    QTimer* Timer_Avancement = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreerControles();
    void Form_Load();
    void CentrerAvancement();
    void Avancement(bool actif);

    QString chemin_;
    bool exporte_ = false;
};
