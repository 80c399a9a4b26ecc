#pragma once
// The text clipboard: the desktop's while a window is open (the window fills in `read` and
// `write`), otherwise one kept in memory for this thread's game (headless runs, tests).

#include <functional>
#include <string>

namespace smile {

class Clipboard {
public:
    static inline thread_local std::function<std::string()> read;
    static inline thread_local std::function<void(const std::string&)> write;

    static std::string text() { return read ? read() : memory_; }
    static void setText(const std::string& text) {
        if (write) write(text);
        else memory_ = text;
    }

private:
    static inline thread_local std::string memory_;
};

}  // namespace smile
