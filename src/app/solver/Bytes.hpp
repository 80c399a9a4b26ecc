#pragma once
// Plain values to bytes and back, for what crosses between the solver's processes: every field
// as it lies in memory, so floats come back exactly. Both ends are the same build.

#include <cstring>
#include <string>
#include <type_traits>

namespace smile {

class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out) {}
    template <class T>
    void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void put(const std::string& s) {
        put(s.size());
        out_.append(s);
    }

private:
    std::string& out_;
};

class ByteReader {
public:
    explicit ByteReader(const std::string& in) : in_(in) {}
    template <class T>
    void get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (bad_ || at_ + sizeof v > in_.size()) {
            bad_ = true;
            return;
        }
        std::memcpy(&v, in_.data() + at_, sizeof v);
        at_ += sizeof v;
    }
    void get(std::string& s) {
        std::size_t n = 0;
        get(n);
        if (bad_ || n > in_.size() - at_) {
            bad_ = true;
            return;
        }
        s.assign(in_, at_, n);
        at_ += n;
    }
    /// Everything read, nothing missing.
    bool done() const { return !bad_ && at_ == in_.size(); }
    bool bad() const { return bad_; }

private:
    const std::string& in_;
    std::size_t at_ = 0;
    bool bad_ = false;
};

}  // namespace smile
