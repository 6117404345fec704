#pragma once
// Every message box and question of the program goes through here, so that
// tests can record them and script the answers instead of blocking on exec().
#include <QString>
#include <functional>

class QMessageBox;
class QObject;

namespace ku {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    QString text;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
};

using MsgHandler = std::function<MsgResult(const Message&)>;

// Shows a message; the title defaults to the product name.
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& title = QString());

// Gives the box the message's title, text, icon and buttons, as the default
// handler shows it (the buttons' texts are Qt's, in the program's language).
void PreparerBoite(const Message& m, QMessageBox& box);

// Replaces the handler (tests); returns the previous one. An empty handler
// restores the default, which uses QMessageBox.
MsgHandler SetMsgHandler(MsgHandler handler);

// The answer a box gives when the user closes it (Escape or its close box):
// its Cancel, else its only button, else its No, else its Abort. A question
// that must change nothing when it is closed therefore offers Cancel.
MsgResult ReponseFermeture(MsgButtons buttons);

// Called with true as a message is shown and with false once it is
// answered, whatever handler shows it: what must go on while the user reads
// (the machine's position during a job) goes on. The watcher is forgotten
// when `proprietaire` is destroyed.
using MsgWatcher = std::function<void(bool ouvert)>;
void WatchMessages(QObject* proprietaire, MsgWatcher watcher);

}  // namespace ku
