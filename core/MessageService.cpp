#include "core/MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace ku {

void PreparerBoite(const Message& m, QMessageBox& box) {
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
    }
    using B = QMessageBox;
    switch (m.buttons) {
        case MsgButtons::Ok: box.setStandardButtons(B::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(B::Ok | B::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(B::Yes | B::No); break;
        case MsgButtons::YesNoCancel: box.setStandardButtons(B::Yes | B::No | B::Cancel); break;
        case MsgButtons::RetryCancel: box.setStandardButtons(B::Retry | B::Cancel); break;
        case MsgButtons::AbortRetryIgnore: box.setStandardButtons(B::Abort | B::Retry | B::Ignore); break;
    }
}

namespace {

MsgResult DefaultHandler(const Message& m) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qPrintable(m.title), qPrintable(m.text));
        return m.buttons == MsgButtons::YesNo || m.buttons == MsgButtons::YesNoCancel ? MsgResult::No
                                                                                     : MsgResult::Ok;
    }
    QMessageBox box;
    PreparerBoite(m, box);
    using B = QMessageBox;
    switch (box.exec()) {
        case B::Ok: return MsgResult::Ok;
        case B::Yes: return MsgResult::Yes;
        case B::No: return MsgResult::No;
        case B::Retry: return MsgResult::Retry;
        case B::Abort: return MsgResult::Abort;
        case B::Ignore: return MsgResult::Ignore;
        default: return MsgResult::Cancel;
    }
}

MsgHandler& Handler() {
    static MsgHandler h;
    return h;
}

}  // namespace

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    Message m{text, title.isEmpty() ? QStringLiteral("KU-DVK") : title, buttons, icon};
    return Handler() ? Handler()(m) : DefaultHandler(m);
}

MsgHandler SetMsgHandler(MsgHandler handler) {
    MsgHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

}  // namespace ku
