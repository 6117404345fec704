/*
 * Puts a handler in front of the program's message boxes for as long as a recorder lives: each
 * message is copied, then answered from a first-in, first-out script, or by a default button once
 * the script is empty.
 */
#include "support/Messages.h"

namespace kutest {

MessageRecorder::MessageRecorder() {
    previous_ = ku::SetMsgHandler([this](const ku::Message& m) { return handle(m); });
}

MessageRecorder::~MessageRecorder() { ku::SetMsgHandler(previous_); }

ku::MsgResult MessageRecorder::handle(const ku::Message& m) {
    shown_.push_back(m);
    if (!answers_.empty()) {
        Reponse r = std::move(answers_.front());
        // The answer leaves the queue before its action runs, so a box opened by that action takes
        // the next one.
        answers_.pop_front();
        if (r.pendant) r.pendant();
        return r.r ? *r.r : ku::ReponseFermeture(m.buttons);
    }
    switch (m.buttons) {
        case ku::MsgButtons::YesNo:
        case ku::MsgButtons::YesNoCancel: return ku::MsgResult::Yes;
        case ku::MsgButtons::RetryCancel: return ku::MsgResult::Retry;
        case ku::MsgButtons::AbortRetryIgnore: return ku::MsgResult::Abort;
        default: return ku::MsgResult::Ok;
    }
}

}  // namespace kutest
