/*
 * Turns error numbers into translated text. MessageErreur looks up the geometry library's codes
 * and adds a detail to some of them. RaisonEcriture maps errno values to translation keys, and
 * MessageEcriture joins its answer to the caller's text and the path of the file that failed.
 */
#include "core/MessageErreur.h"

#include <QDir>
#include <cerrno>

#include "core/Drawing.h"
#include "core/ModuleINI.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra {

QString MessageErreur(int32_t code, const QString& typeFichier) {
    // How many contours there are and how many there may be.
    if (code == ERR_TROP_DE_CONTOURS) return Module_Sequence::TexteCodesEpuises(ContoursRefuses());
    // The detail is added after the translation, so the translated texts need no placeholder for
    // it.
    QString t = Module_INI::Traduction(QString::fromLatin1(SECTION_ERREURS), CleErreur(code));
    if (code == ERR_TYPE_INCONNU) t += QStringLiteral(" (") + typeFichier + QLatin1Char(')');
    if (code == ERR_COMMANDE_INCONNUE) t += QStringLiteral(" (") + DetailErreur() + QLatin1Char(')');
    return t;
}

}  // namespace Mekadra

namespace Module1 {

QString RaisonEcriture(int code) {
    // Stays null for a code without a key of its own, which selects the numbered fallback below.
    // Codes that mean the same to the user share one key.
    const char* cle = nullptr;
    switch (code) {
        case ENOSPC: cle = "raison_disque_plein"; break;
        case EDQUOT: cle = "raison_quota"; break;
        case EACCES:
        case EPERM: cle = "raison_acces_refuse"; break;
        case EROFS: cle = "raison_lecture_seule"; break;
        case ENOENT:
        case ENOTDIR: cle = "raison_dossier_absent"; break;
        case EISDIR: cle = "raison_dossier"; break;
        case EIO: cle = "raison_entree_sortie"; break;
        case ENAMETOOLONG: cle = "raison_nom_long"; break;
        case EFBIG: cle = "raison_trop_gros"; break;
        case EMFILE:
        case ENFILE: cle = "raison_trop_de_fichiers"; break;
        case EBUSY:
        case ETXTBSY: cle = "raison_occupe"; break;
        default: break;
    }
    const QString section = QStringLiteral("erreurs");
    if (cle) return Module_INI::Traduction(section, QLatin1String(cle));
    // The number is kept so that an unlisted error can still be identified.
    return Module_INI::Traduction(section, QStringLiteral("raison_autre")) + QLatin1Char(' ') + QString::number(code);
}

QString MessageEcriture(const QString& texte, const Fichiers::Echec& echec) {
    return texte + QLatin1Char('\n') + QDir::toNativeSeparators(echec.chemin) + QStringLiteral(" : ") +
           RaisonEcriture(echec.code);
}

}  // namespace Module1
