// Card outputs: PWM output (spindle or hot wire) and heater, motor power,
// output 1 ("P", "M", "G") and the text display ("L").
#include <QElapsedTimer>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "platform/card/TOR8MCom.h"
#include "platform/ini/Cp1252.h"

bool ClsCdeTOR8M::RepeterEchange() {
    // A command that must get through is sent again while the card refuses
    // it for a moment. The wait gives up when the card is gone (one message),
    // on a stop request made during the wait (one already pending does not
    // count: switching the output off after a stop must still go through),
    // or after DelaiArret seconds.
    const auto requete = Trame;
    const bool arretAvant = DemandeArret != 0;
    QElapsedTimer chrono;
    chrono.start();
    while (!EnvoiTrame(0)) {
        if (!Patienter(false)) return false;
        if (DemandeArret && !arretAvant) return false;
        if (chrono.elapsed() > DelaiArret * 1000.0) {
            ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib008")),
                       ku::MsgButtons::Ok, ku::MsgIcon::Warning);
            return false;
        }
        Trame = requete;  // a failed exchange may leave anything in the buffer
    }
    return true;
}

int16_t ClsCdeTOR8M::CommandePWM(uint8_t Cde, uint8_t PC) {
    Trame[0] = 0;
    Trame[1] = 'P';
    Trame[2] = Cde;
    Trame[3] = PC;
    for (int i = 4; i <= 32; ++i) Trame[size_t(i)] = 0;
    return RepeterEchange() ? -1 : 0;
}

bool ClsCdeTOR8M::CouperSorties() {
    // Output 1 first, then the PWM output; both must get through.
    Trame[0] = 0;
    Trame[1] = 'G';
    Trame[2] = 0;
    const bool sortie1 = RepeterEchange();
    return CommandePWM(0, 255) != 0 && sortie1;
}

void ClsCdeTOR8M::ChauffeEcrire(uint8_t PWMA) {
    Trame[0] = 0;
    Trame[1] = 'P';
    Trame[2] = 1;
    Trame[3] = PWMA;
    EnvoiTrame(0);
}

void ClsCdeTOR8M::ChauffeEcrirePC(int16_t& PWMA) {
    if (PWMA > 100) PWMA = 100;
    if (PWMA < 0) PWMA = 0;
    ChauffeEcrire(uint8_t(Nombres::Round(PWMA * 255.0 / 100.0)));
}

QString ClsCdeTOR8M::ChauffeLire() {
    Trame[0] = 0;
    Trame[1] = 'P';
    Trame[2] = 2;
    EnvoiTrame(0);
    return Cp1252::Decoder(QByteArray(reinterpret_cast<const char*>(&Trame[2]), 4));
}

void ClsCdeTOR8M::MotorOnOff(int16_t OnOff) {
    Trame[0] = 0;
    Trame[1] = 'M';
    Trame[2] = OnOff ? 1 : 0;
    EnvoiTrame(0);
}

void ClsCdeTOR8M::IO1OnOff(int16_t OnOff) {
    Trame[0] = 0;
    Trame[1] = 'G';
    Trame[2] = OnOff ? 1 : 0;
    EnvoiTrame(0);
}

int16_t ClsCdeTOR8M::DisplaySend(QString& monTxt, uint8_t Line, uint8_t Pos) {
    if (monTxt.size() > 20) monTxt = monTxt.left(20);
    const QByteArray codes = Cp1252::Encoder(monTxt);
    Trame[0] = 0;
    Trame[1] = 'L';
    Trame[2] = Line;
    Trame[3] = Pos;
    Trame[4] = uint8_t(codes.size());
    for (int i = 0; i < codes.size(); ++i) Trame[size_t(5 + i)] = uint8_t(codes[i]);
    return RepeterEchange() ? -1 : 0;
}

void ClsCdeTOR8M::DisplayEnable(int16_t bEnable) {
    if (bEnable) DisplayClear();
    Trame[0] = 0;
    Trame[1] = 'L';
    Trame[2] = bEnable ? 3 : 2;
    EnvoiTrame(0);
}

void ClsCdeTOR8M::DisplayClear() {
    Trame[0] = 0;
    Trame[1] = 'L';
    Trame[2] = 5;
    EnvoiTrame(0);
}
