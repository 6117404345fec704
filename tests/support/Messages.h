#pragma once
// Records every message box shown while it lives and answers them from a
// script (default: the first button, Ok or Yes).
#include <deque>
#include <vector>

#include "core/MessageService.h"

namespace kutest {

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void answer(ku::MsgResult r) { answers_.push_back(r); }
    const std::vector<ku::Message>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

private:
    ku::MsgResult handle(const ku::Message& m);
    std::vector<ku::Message> shown_;
    std::deque<ku::MsgResult> answers_;
    ku::MsgHandler previous_;
};

}  // namespace kutest
