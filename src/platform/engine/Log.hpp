#pragma once
// The game's log: plain text lines, handed to a sink as they are written.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace smile {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    void setSink(Sink sink) { sink_ = std::move(sink); }
    void write(std::string_view line) {
        if (sink_) sink_(line);
    }

private:
    Sink sink_;
};

/// Keeps every line, for tests.
struct LogCapture {
    std::vector<std::string> lines;
    Log::Sink sink() {
        return [this](std::string_view l) { lines.emplace_back(l); };
    }
};

}  // namespace smile
