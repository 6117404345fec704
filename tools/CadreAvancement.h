// The saving box: a titled frame with a progress bar, shown over the middle of
// a window while it writes files or computes.
#pragma once

class QGroupBox;
class QProgressBar;
class QString;
class QWidget;

struct CadreAvancement {
    QGroupBox* cadre;     // "Frame_Avancement", hidden
    QProgressBar* barre;  // "ProgressBar_Avancement", 0..maximum, no text
};

// `cle` is the caption key of the frame.
CadreAvancement CreerCadreAvancement(QWidget* parent, const QString& cle, int maximum);
