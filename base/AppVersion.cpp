// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AppVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <elf.h>

namespace shoprank {

namespace {

// Finds a version stored in an executable's ELF section and formats it as four numbers.
// ReadFileVersion maps the file into memory, findInElf walks its section headers by name, and
// readAt copies each struct out, so alignment does not matter, refusing a range that passes the
// end. A failure at any step yields no version, which is formatted as 0.0.0.0.
template <typename T> bool readAt(const uchar *data, qint64 size, quint64 offset, T &out) {
    // The subtraction cannot wrap once the first test has passed, whereas offset + sizeof(T)
    // could.
    if (offset > quint64(size) || sizeof(T) > quint64(size) - offset)
        return false;
    std::memcpy(&out, data + offset, sizeof(T));
    return true;
}

std::optional<FileVersion> findInElf(const uchar *data, qint64 size) {
    Elf64_Ehdr header;
    if (!readAt(data, size, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;

    Elf64_Shdr names;
    if (!readAt(data, size, header.e_shoff + quint64(header.e_shstrndx) * sizeof(Elf64_Shdr), names))
        return std::nullopt;
    // Counts the closing zero too, so a longer name that merely begins with kVersionSection does
    // not match.
    const std::size_t wanted = std::strlen(kVersionSection) + 1;

    for (quint64 i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!readAt(data, size, header.e_shoff + i * sizeof(Elf64_Shdr), section))
            return std::nullopt;
        const quint64 nameAt = names.sh_offset + section.sh_name;
        if (section.sh_name >= names.sh_size || nameAt > quint64(size) || quint64(size) - nameAt < wanted ||
            std::memcmp(data + nameAt, kVersionSection, wanted) != 0)
            continue;
        std::uint32_t words[4];
        // A SHT_NOBITS section has no bytes in the file to read. The first section of the right
        // name decides: if it is unusable, the search ends.
        if (section.sh_type == SHT_NOBITS || section.sh_size < sizeof(words) ||
            !readAt(data, size, section.sh_offset, words) || words[0] != kVersionSignature)
            return std::nullopt;
        return FileVersion{words[2], words[3]};
    }
    return std::nullopt;
}

} // namespace

std::optional<FileVersion> ReadFileVersion(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    if (!data)
        return std::nullopt;
    const auto version = findInElf(data, size);
    file.unmap(const_cast<uchar *>(data));
    return version;
}

QString FormatFileVersion(const std::optional<FileVersion> &version) {
    if (!version)
        return QStringLiteral("0.0.0.0");
    // Each word holds two 16-bit numbers, high half first: ms 0x00020005 gives "2.5".
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version->ms >> 16)
        .arg(version->ms & 0xFFFF)
        .arg(version->ls >> 16)
        .arg(version->ls & 0xFFFF);
}

QString GetAppVersion() {
    return FormatFileVersion(ReadFileVersion(QCoreApplication::applicationFilePath()));
}

} // namespace shoprank
