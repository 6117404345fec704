#pragma once
// Translation of windows. Every window of the program is one Qt widget whose
// objectName is the window's name (the section of its texts in the translation
// file). Its controls carry their keys as dynamic properties:
//   "Tag"          caption key ("0": the caption is not translated). On a
//                  QAction (menu entry) or QMenu it is the entry's key; when
//                  absent there, the design text is the key and is kept in
//                  "Tag" so that a later translation finds it again.
//   "ToolTipText"  tooltip key ("0": no tooltip, emptied). On an action of a
//                  QToolBar, the key without its "tt" prefix.
//   "TagsColonnes" on a QTreeWidget/QTableWidget: QStringList of the column
//                  header keys.
// Lists (QComboBox, QListWidget) with a Tag receive the texts of Tag_1, Tag_2,
// ... (Tag_0 first when it has a text) up to the first missing one; a second
// translation replaces the items it added instead of adding them again. Tab
// widgets take Tag_0, Tag_1, ... as tab captions.
#include <QString>

class QWidget;

extern QString Langue;  // two-letter code of the interface language ("fr", "en", ...)

namespace Module1 {

inline constexpr const char* PROP_TAG = "Tag";
inline constexpr const char* PROP_TOOLTIP = "ToolTipText";
inline constexpr const char* PROP_COLONNES = "TagsColonnes";

// Translates the window and all its controls in place; never fails.
void Traduire(QWidget* fenetre);

// The translation file of the current language; the English one when the
// language has none (empty when neither is found).
QString FichierTraduction();

// The code itself when a translation file exists for it, else "en": the
// program runs in English in a language it has no texts for.
QString LangueDisponible(const QString& code);

// Qt's own texts (file and colour dialogs, message-box buttons, context
// menus) in the language the program shows, from Qt's shipped translations;
// called at start and when the user picks another language.
void ChargerTraductionsQt();

}  // namespace Module1
