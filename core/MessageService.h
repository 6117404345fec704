#pragma once
// Every message box and question of the program goes through here, so that
// tests can record them and script the answers instead of blocking on exec().
#include <QString>
#include <functional>

class QMessageBox;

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

}  // namespace ku
