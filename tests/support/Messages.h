#pragma once
// Records every message box shown while it lives and answers them from a
// script (default: the first button, Ok or Yes). A scripted answer may be the
// box closed (Escape or its close box), and may first do something while the
// box is open, as time passing while the user reads it.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/MessageService.h"

namespace kutest {

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // The next box is answered by that button; `pendant` runs first, while
    // the box is shown.
    void answer(ku::MsgResult r, std::function<void()> pendant = {}) { answers_.push_back({r, std::move(pendant)}); }
    // The next box is closed by the user: it gives what closing it gives.
    void close(std::function<void()> pendant = {}) { answers_.push_back({std::nullopt, std::move(pendant)}); }
    const std::vector<ku::Message>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

private:
    struct Reponse {
        std::optional<ku::MsgResult> r;  // none: closed
        std::function<void()> pendant;
    };
    ku::MsgResult handle(const ku::Message& m);
    std::vector<ku::Message> shown_;
    std::deque<Reponse> answers_;
    ku::MsgHandler previous_;
};

}  // namespace kutest
