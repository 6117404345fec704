#include "support/Messages.h"

namespace kutest {

MessageRecorder::MessageRecorder() {
    previous_ = ku::SetMsgHandler([this](const ku::Message& m) { return handle(m); });
}

MessageRecorder::~MessageRecorder() { ku::SetMsgHandler(previous_); }

ku::MsgResult MessageRecorder::handle(const ku::Message& m) {
    shown_.push_back(m);
    if (!answers_.empty()) {
        ku::MsgResult r = answers_.front();
        answers_.pop_front();
        return r;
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
