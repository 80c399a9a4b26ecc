#include "platform/sdl/PngFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <SDL2/SDL_image.h>

namespace smile {

namespace {

// The encoder writes into memory; only the file writes below can fail for want of space.
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 memorySize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
Sint64 memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only "where am I" is answered: the encoder writes straight through.
    return offset == 0 && whence == RW_SEEK_CUR ? memorySize(rw) : -1;
}
size_t readNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }
int closeNothing(SDL_RWops*) { return 0; }

Result<std::string> encodePng(SDL_Surface& surface) {
    std::string png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return Error{std::string("out of memory: ") + SDL_GetError()};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = readNothing;
    rw->write = appendToString;
    rw->close = closeNothing;
    rw->hidden.unknown.data1 = &png;
    const int saved = IMG_SavePNG_RW(&surface, rw, 0);
    SDL_FreeRW(rw);
    if (saved != 0) return Error{IMG_GetError()};
    return png;
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

Status writePngFile(SDL_Surface& surface, const std::string& path) {
    Result<std::string> png = encodePng(surface);
    if (!png.ok()) return Error{"cannot write " + path + ": " + png.error().message};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error{"cannot write " + path + ": " + reason(errno)};
    const std::string& bytes = *png;
    std::size_t done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A network or full file system may report a failed write only when the file is closed.
    if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
    if (failure == 0) return Ok{};
    if (regular) ::unlink(path.c_str());  // a cut-off picture is worse than none; never a device
    return Error{"cannot write " + path + ": " + reason(failure)};
}

}  // namespace smile
