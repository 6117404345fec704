#include "main_window/FiltreChamps.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "core/Utilitaires.h"

namespace {

bool Compte(Qt::FocusReason r) { return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason; }

}  // namespace

void FiltreChamps::Surveiller(QLineEdit* champ, Handlers h) {
    handlers_[champ] = std::move(h);
    Module1::InstallerFiltreNumerique(champ);
    // Installed last, so it sees the keys first.
    champ->installEventFilter(this);
}

void FiltreChamps::Executer(const std::function<void()>& f) {
    if (!f || occupe_) return;
    occupe_ = true;
    f();
    occupe_ = false;
}

bool FiltreChamps::eventFilter(QObject* objet, QEvent* e) {
    auto* champ = qobject_cast<QLineEdit*>(objet);
    auto it = champ ? handlers_.find(champ) : handlers_.end();
    if (it == handlers_.end()) return false;
    const Handlers& h = it->second;
    switch (e->type()) {
    case QEvent::KeyPress: {
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if (touche != Qt::Key_Return && touche != Qt::Key_Enter) {
            // What follows a key does not depend on the text: it may run
            // before the numeric filter and the box take the key.
            if (h.apres_touche) h.apres_touche();
            return false;
        }
        if (h.valider) {
            bool annuler = false;  // Enter keeps the focus anyway
            Executer([&] { h.valider(annuler); });
        } else {
            Executer(h.touche_entree);
        }
        if (h.apres_touche) h.apres_touche();
        return true;
    }
    case QEvent::FocusIn:
        if (Compte(static_cast<QFocusEvent*>(e)->reason())) Executer(h.prise);
        return false;
    case QEvent::FocusOut: {
        if (retour_ || !Compte(static_cast<QFocusEvent*>(e)->reason())) return false;
        Executer(h.perte);
        if (!h.valider) return false;
        bool annuler = false;
        Executer([&] { h.valider(annuler); });
        if (annuler) {
            // The focus comes back, without validating the box it leaves.
            QPointer<QLineEdit> p(champ);
            QTimer::singleShot(0, this, [this, p] {
                if (!p || !p->isVisible()) return;
                retour_ = true;
                p->setFocus(Qt::OtherFocusReason);
                p->selectAll();
                retour_ = false;
            });
        }
        return false;
    }
    default: return false;
    }
}
