#pragma once

#include <string>
#include <string_view>

namespace eng {

/// Writes a whole file so that a crash or a power cut at any moment leaves either the old
/// file or the new one, never a torn mix: the bytes go to PATH.tmp (mode 0600), which is
/// fsynced and closed; when backupPath is not empty the old file is renamed to it; the
/// temporary file is renamed to PATH and the folder fsynced. On failure returns false with
/// the reason in `why`, removes the temporary file where it can, and leaves PATH as it was
/// (or, when only the last rename failed, the backup holds the previous file). Only regular
/// files are replaced: a folder, device, fifo or link at PATH, PATH.tmp or the backup's
/// path fails the write and is left as it is.
bool writeFileDurably(const std::string& path, std::string_view bytes, std::string& why,
                      const std::string& backupPath = {});

/// Creates every missing folder of `dir` with mode 0700. False with the reason otherwise.
bool ensureFolder(const std::string& dir, std::string& why);

} // namespace eng
