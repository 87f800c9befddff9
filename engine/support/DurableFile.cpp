/*
 * Replaces a whole file through a temporary one and creates missing folders. writeFileDurably
 * checks the paths, writes and syncs the temporary file, renames the old file to the backup when
 * one is asked for, renames the new one into place and syncs the folder. That order is what keeps
 * a complete file on disk at each step. Failures come back as false with the reason in why.
 */
#include "engine/support/DurableFile.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string errnoText(int err) { return std::system_category().message(err); }

// Works from the top down by recursion: for a/b/c with only a present, it climbs to a, then makes
// a/b and then a/b/c. An empty path or an existing folder ends the climb.
bool ensureFolderPath(const fs::path& dir, std::string& why) {
    if (dir.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    if (!ensureFolderPath(dir.parent_path(), why)) return false;
    // EEXIST is accepted because another process may have made the folder since the check above.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot create folder " + dir.string() + ": " + errnoText(errno);
        return false;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the result is checked once
    // more.
    if (!fs::is_directory(dir, ec)) {
        why = dir.string() + " is not a folder";
        return false;
    }
    return true;
}

// write may take fewer bytes than asked: if 4 of 10 go out, p moves on by 4 and 6 are left. On
// false, errno still holds the cause for the caller's message.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// True when nothing stands at path or a regular file does (a link is not followed).
bool regularOrMissing(const std::string& path, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        why = "cannot inspect " + path + ": " + errnoText(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    why = path + " is not a regular file; it is left as it is";
    return false;
}

bool fsyncFolder(const fs::path& dir, std::string& why) {
    // A bare file name such as prefs.dat has an empty parent path, which means the current folder.
    std::string d = dir.empty() ? std::string(".") : dir.string();
    int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open folder " + d + ": " + errnoText(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) why = "fsync of folder " + d + " failed: " + errnoText(errno);
    ::close(fd);
    return ok;
}

} // namespace

bool ensureFolder(const std::string& dir, std::string& why) { return ensureFolderPath(fs::path(dir), why); }

bool writeFileDurably(const std::string& path, std::string_view bytes, std::string& why,
                      const std::string& backupPath) {
    // The temporary file sits beside the target because rename cannot cross file systems.
    const std::string tmp = path + ".tmp";
    // Only regular files are ever replaced or renamed: never a folder, a device, a fifo or a
    // link (the temp file is created afresh, so a link there cannot redirect the write).
    if (!regularOrMissing(path, why) || !regularOrMissing(tmp, why) ||
        (!backupPath.empty() && !regularOrMissing(backupPath, why)))
        return false;
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot create " + tmp + ": " + errnoText(errno);
        return false;
    }
    if (!writeAll(fd, bytes)) {
        // The message is built before close and unlink, since either may overwrite errno.
        why = "cannot write " + tmp + ": " + errnoText(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // The data must reach the disk before the rename does, or a power cut could leave the final
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        why = "fsync of " + tmp + " failed: " + errnoText(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        why = "cannot close " + tmp + ": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // ENOENT is the first save, with no old file to keep. From here until the next rename nothing
    // stands at path, and the backup is the only complete save under a lasting name.
    if (!backupPath.empty() && ::rename(path.c_str(), backupPath.c_str()) != 0 && errno != ENOENT) {
        why = "cannot keep the backup " + backupPath + ": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // The backup (if any) holds the last file; the next try writes the main file again.
        why = "cannot move " + tmp + " into place: " + errnoText(errno);
        return false;
    }
    // A false from this step comes after both renames, so path already holds the new bytes.
    return fsyncFolder(fs::path(path).parent_path(), why);
}

} // namespace eng
