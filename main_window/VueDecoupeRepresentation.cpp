/*
 * Answers the job runner by passing its requests on to the main window; with no window it returns
 * null or zero and draws nothing.
 */
#include "main_window/VueDecoupeRepresentation.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>

#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"

VueDecoupeRepresentation::VueDecoupeRepresentation(F_Representation* fenetre) : fenetre_(fenetre) {
    Module_Decoupe::DefinirVueRepresentation(this);
}

VueDecoupeRepresentation::~VueDecoupeRepresentation() {
    // Only the view still installed is withdrawn, so that a later one stays in place.
    if (Module_Decoupe::VueRepresentationInstallee() == this) Module_Decoupe::DefinirVueRepresentation(nullptr);
}

Canevas* VueDecoupeRepresentation::Zone() { return fenetre_ ? fenetre_->PB1 : nullptr; }

int32_t VueDecoupeRepresentation::CouleurAvantPlan() {
    if (!fenetre_) return 0;
    const QColor c = fenetre_->palette().color(QPalette::WindowText);
    // Red takes the low byte: pure red gives 255, pure blue 16711680.
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

void VueDecoupeRepresentation::Redessiner() {
    if (fenetre_) fenetre_->Form_Resize();
}

void VueDecoupeRepresentation::CacherStop() {
    if (fenetre_ && fenetre_->CB_STOP) fenetre_->CB_STOP->hide();
}
