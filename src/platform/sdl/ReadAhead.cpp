#include "platform/sdl/ReadAhead.hpp"

#include <utility>

namespace smile {

void ReadAhead::put(const std::string& asset, DecodedPicture picture, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    held_.try_emplace(asset, Held{std::move(picture), now});
}

bool ReadAhead::take(const std::string& asset, DecodedPicture& into) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(asset);
    if (it == held_.end()) return false;
    into = std::move(it->second.picture);
    held_.erase(it);
    return true;
}

bool ReadAhead::contains(const std::string& asset) const {
    std::lock_guard lock(mutex_);
    return held_.count(asset) != 0;
}

void ReadAhead::expire(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [now](const auto& kv) { return now - kv.second.read > kKeep; });
}

void ReadAhead::clear() {
    std::lock_guard lock(mutex_);
    held_.clear();
}

std::size_t ReadAhead::size() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

}  // namespace smile
