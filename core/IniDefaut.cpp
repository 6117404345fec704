// The default settings file, written at the first start.
#include <QFileInfo>

#include "core/Dossiers.h"
#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "platform/ini/Cp1252.h"

namespace Module_INI {

bool CreerIniDefaut(const QString& nomOS) {
    const QString fichier = Dossiers::FichierIni();
    if (QFileInfo::exists(fichier)) return false;  // never overwrite the user's settings

    bool accepte = true;
    // The question chooses between the card and the parallel-port interface,
    // which only the older systems drive; it is not asked on the others.
    if (nomOS != QLatin1String("Vista") && nomOS != QLatin1String("Seven") && nomOS != QLatin1String("Linux")) {
        const QString texte = Traduction(QStringLiteral("erreurs"), QStringLiteral("401")) + QLatin1Char('\n') +
                              Traduction(QStringLiteral("erreurs"), QStringLiteral("402"));
        accepte = ku::MsgBox(texte, ku::MsgButtons::OkCancel, ku::MsgIcon::None, QStringLiteral("KU-DVK")) ==
                  ku::MsgResult::Ok;
    }

    const QString dossier = Dossiers::Programme();
    QStringList l;
    l << QStringLiteral("[KU-DVK]") << QStringLiteral("TableDefaut=KU-DVK")
      << QStringLiteral("MatDefaut=Dépron 3 mm") << QStringLiteral("DebugTOR8M=Faux")
      << QStringLiteral("MRUFiles1=") + dossier + QStringLiteral("/Cercle.dxf")
      << QStringLiteral("MRUFiles2=") + dossier + QStringLiteral("/Carre.dxf")
      << QStringLiteral("MRUFiles3=") + dossier + QStringLiteral("/Octogone.dxf")
      << QStringLiteral("F_Representation_Left = 1860") << QStringLiteral("F_Representation_Top = 1035")
      << QStringLiteral("F_Representation_Width = 18750") << QStringLiteral("F_Representation_Height = 13560")
      << QStringLiteral("[table_KU-DVK]") << (accepte ? QStringLiteral("COMBO_SAV_0=0") : QStringLiteral("COMBO_SAV_0=1"));

    auto cles = [&l](const char* prefixe, int premier, std::initializer_list<const char*> valeurs) {
        int n = premier;
        for (const char* v : valeurs) l << QStringLiteral("%1%2=%3").arg(QLatin1String(prefixe)).arg(n++).arg(QLatin1String(v));
    };
    cles("COMBO_SAV_", 1, {"2", "3", "0", "1", "4", "5", "0", "1", "6", "6", "5", "1", "1", "1"});
    cles("CB_SAV_", 0, {"0", "1", "0", "0"});
    // Every check box the machine settings window shows is written with the
    // value it shows on a fresh install: the spindle or heater output is not
    // switched on by a job unless the user ticks it.
    cles("CB_SAV_", 12, {"0", "0", "0", "0", "0", "1"});
    cles("CB_SAV_", 101, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    cles("TB_SAV_", 0, {"1", "1", "1", "100", "100", "100", "3.6", "3.6", "3.6", "0", "0", "0", "6", "6", "6",
                        "15", "15", "15", "1000", "500", "2", "0", "0", "0", "0", "600", "10", "10", "100", "0",
                        "30", "30", "30"});
    l << QStringLiteral("Sld_SAV_0=5") << QStringLiteral("Option_SAV_0=0") << QStringLiteral("Option_SAV_1=0")
      << QStringLiteral("Combo_Table=KU-DVK") << (accepte ? QStringLiteral("OptionLPT=20") : QStringLiteral("OptionLPT=0"))
      << QString();

    Fichiers::Echec echec;
    if (Fichiers::Ecrire(fichier, Cp1252::EncoderEchappe(Cp1252::JoindreCrLf(l)), &echec)) return true;
    ku::MsgBox(Module1::MessageEcriture(Traduction(QStringLiteral("erreurs"), QStringLiteral("reglages_defaut_ecriture")),
                                        echec),
               ku::MsgButtons::Ok, ku::MsgIcon::Critical);
    return false;
}

}  // namespace Module_INI
