/*
 * Shows messages through one replaceable handler and tells registered watchers when each begins
 * and ends. MsgBox builds the message, notifies the watchers, then calls the installed handler or,
 * if there is none, DefaultHandler, which fills a QMessageBox through PreparerBoite. The handler
 * and the watcher list are static and live as long as the program.
 */
#include "core/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <vector>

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
    // Escape and the close box give the answer that the program expects of them.
    B::StandardButton fermeture = B::Cancel;
    // Cancel needs no case, being the preset value; a new MsgResult from ReponseFermeture would
    // need one here.
    switch (ReponseFermeture(m.buttons)) {
        case MsgResult::Ok: fermeture = B::Ok; break;
        case MsgResult::No: fermeture = B::No; break;
        case MsgResult::Abort: fermeture = B::Abort; break;
        default: break;
    }
    // Must come after setStandardButtons, because button() finds only buttons already in the box.
    box.setEscapeButton(box.button(fermeture));
}

MsgResult ReponseFermeture(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel: break;
    }
    return MsgResult::Cancel;
}

namespace {

MsgResult DefaultHandler(const Message& m) {
    // A QMessageBox needs a QApplication. Without one the message goes to the log and is answered
    // at once, with No for the yes/no questions so that nothing is agreed to unseen.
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

// The QPointer turns null when the owner is destroyed, which is how a watcher ends without being
// unregistered.
struct Veilleur {
    QPointer<QObject> proprietaire;
    MsgWatcher f;
};

std::vector<Veilleur>& Veilleurs() {
    static std::vector<Veilleur> v;
    return v;
}

void Prevenir(bool ouvert) {
    // A watcher may add another one, or its owner go, while it runs.
    std::erase_if(Veilleurs(), [](const Veilleur& v) { return !v.proprietaire; });
    // Iterating over a copy keeps the loop valid if a watcher registers another, which could
    // reallocate the list; the newcomer is first called at the next notification. The owner is
    // tested again before each call because an earlier watcher may have destroyed it.
    const std::vector<Veilleur> v = Veilleurs();
    for (const Veilleur& w : v)
        if (w.proprietaire) w.f(ouvert);
}

}  // namespace

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    Message m{text, title.isEmpty() ? QStringLiteral("KU-DVK") : title, buttons, icon};
    Prevenir(true);
    // The destructor sends the closing notice after the handler has returned its answer, and also
    // if the handler throws, so watchers told true are told false as well.
    struct Fin {
        ~Fin() { Prevenir(false); }
    } fin;
    return Handler() ? Handler()(m) : DefaultHandler(m);
}

void WatchMessages(QObject* proprietaire, MsgWatcher watcher) {
    // A null owner or an empty function is ignored: the first would be purged at the next notice,
    // the second would throw when called.
    if (proprietaire && watcher) Veilleurs().push_back({proprietaire, std::move(watcher)});
}

MsgHandler SetMsgHandler(MsgHandler handler) {
    // The old handler is moved out before the slot is overwritten, so a caller can pass the
    // returned value back later to restore it, even when it is empty.
    MsgHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

}  // namespace ku
