// The main window's view of the job runner: installed while the window lives,
// drawing on its canvas, hiding its stop button.
#include <gtest/gtest.h>

#include <QPalette>
#include <QPushButton>

#include "machine/ModuleDecoupe.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "support/Messages.h"

TEST(VueDecoupeRepresentation, InstalledWhileTheMainWindowLives) {
    kutest::MessageRecorder messages;
    auto* f = new F_Representation;
    Module_Decoupe::VueRepresentation* v = Module_Decoupe::VueRepresentationInstallee();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Zone(), static_cast<Canevas*>(f->PB1));
    const QColor c = f->palette().color(QPalette::WindowText);
    EXPECT_EQ(v->CouleurAvantPlan(), c.red() + 256 * c.green() + 65536 * c.blue());
    ASSERT_TRUE(f->CB_STOP);
    f->CB_STOP->show();
    v->CacherStop();
    EXPECT_TRUE(f->CB_STOP->isHidden());
    delete f;
    EXPECT_EQ(Module_Decoupe::VueRepresentationInstallee(), nullptr);
}
