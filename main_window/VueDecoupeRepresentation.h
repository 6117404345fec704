#pragma once
// What the job runner shows in the main window: the moves done drawn on the
// canvas PB1 in the window's foreground colour, the redraw at the end of a
// job, and the stop button hidden. The main window holds one as a member,
// which installs itself for the window's lifetime.
#include "machine/ModuleDecoupe.h"

class F_Representation;

class VueDecoupeRepresentation : public Module_Decoupe::VueRepresentation {
public:
    explicit VueDecoupeRepresentation(F_Representation* fenetre);
    ~VueDecoupeRepresentation() override;
    VueDecoupeRepresentation(const VueDecoupeRepresentation&) = delete;
    VueDecoupeRepresentation& operator=(const VueDecoupeRepresentation&) = delete;

    Canevas* Zone() override;
    int32_t CouleurAvantPlan() override;
    void Redessiner() override;
    void CacherStop() override;

private:
    F_Representation* fenetre_;
};
