// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace shoprank {

// The executable carries its file version in an ELF section of this name, laid out like the head of a
// Windows fixed file information block: signature, structure version, then the two version words.
inline constexpr const char *kVersionSection = ".shoprank_version";
inline constexpr std::uint32_t kVersionSignature = 0xFEEF04BDu;

struct FileVersion {
    std::uint32_t ms = 0; // major << 16 | minor
    std::uint32_t ls = 0; // release << 16 | build
};

// The file version stored in the executable at `path`; nothing when it carries none.
std::optional<FileVersion> ReadFileVersion(const QString &path);

// "major.minor.release.build"; "0.0.0.0" when there is no version.
QString FormatFileVersion(const std::optional<FileVersion> &version);

// The running program's own version.
QString GetAppVersion();

} // namespace shoprank
