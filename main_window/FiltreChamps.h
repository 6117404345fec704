// The side panel's numeric boxes: what Enter, leaving a box and every key do.
// Leaving a box counts when the user moves the focus (mouse, Tab, a shortcut),
// not when the focus goes to another window or a message box. Enter is
// consumed, as every key the numeric filter refuses. A handler never starts
// inside another one.
#pragma once

#include <QObject>
#include <functional>
#include <map>

class QLineEdit;

class FiltreChamps : public QObject {
public:
    struct Handlers {
        // Enter and leaving the box; setting its flag refuses the text, and
        // the focus comes back to the box (Enter keeps it anyway).
        std::function<void(bool&)> valider{};
        std::function<void()> touche_entree{};  // Enter, when there is no valider
        std::function<void()> prise{};  // the box got the focus
        std::function<void()> perte{};  // the box lost it (before valider)
        std::function<void()> apres_touche{};  // after every key the box receives
    };

    explicit FiltreChamps(QObject* parent) : QObject(parent) {}

    // Installs the numeric key filter too.
    void Surveiller(QLineEdit* champ, Handlers h);

    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void Executer(const std::function<void()>& f);

    std::map<QLineEdit*, Handlers> handlers_;
    bool occupe_ = false;
    bool retour_ = false;
};
