#pragma once
// Another program holding the store's file: a child process with its own SQLite connection, as
// `sqlite3 progress.db 'BEGIN EXCLUSIVE; ...'` left open would be. Made before any thread of
// the test's own starts.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace smile::test {

/// Runs `sql` (which takes a lock and may change things without committing) in a child process
/// and holds on until told to end its transaction, or until a minute has passed.
class LockHolder {
public:
    static constexpr int kTimeoutMs = 60000;

    LockHolder(const std::string& path, const std::string& sql) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            sqlite3* db = nullptr;
            char answer = 'x';
            if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                answer = 'h';
            if (::write(fromChild[1], &answer, 1) != 1) ::_exit(1);
            char how = 0;
            pollfd told{toChild[0], POLLIN, 0};
            if (::poll(&told, 1, kTimeoutMs) == 1 && ::read(toChild[0], &how, 1) == 1 && how == 'c')
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            else
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        control_ = toChild[1];
        char answer = 0;
        pollfd ready{fromChild[0], POLLIN, 0};
        holding_ = ::poll(&ready, 1, kTimeoutMs) == 1 && ::read(fromChild[0], &answer, 1) == 1 && answer == 'h';
        ::close(fromChild[0]);
    }
    ~LockHolder() { end(false); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return holding_; }
    /// Ends the other program's transaction (its changes kept or thrown away) and waits for it.
    void end(bool commit) {
        if (pid_ <= 0) return;
        const char how = commit ? 'c' : 'r';
        if (::write(control_, &how, 1) != 1) ::kill(pid_, SIGKILL);
        ::close(control_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int control_ = -1;
    bool holding_ = false;
};

}  // namespace smile::test
