// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Layout files: a page layout written as JSON. The program carries one (its built-in layout); a file in the
// data folder or named in shoprank.conf replaces it without a new program. A file is used whole or not at
// all: whatever is wrong in it is refused with the field that is wrong.

#include "base/Result.h"
#include "scrape/PageLayout.h"

#include <QByteArray>
#include <QString>

namespace shoprank {

struct LoadedLayout {
    PageLayout layout;
    QByteArray text;     // the file as written, for `layout show`
    QString origin;      // the file's path; empty: the built-in layout
    int feedVersion = 0; // the layout feed's version it is; 0: none
};

// The layout from a layout file's text; the failure names the field ("fields.nick: ...").
Result<PageLayout> LayoutFromJson(const QByteArray &json);
// The layout the program carries.
const LoadedLayout &BuiltInLayout();
// A layout file, read whole; the failure names the file and the field.
Result<LoadedLayout> LoadLayoutFile(const QString &path);

// The page as the layout reads it, in the layout's charset; `redirect`: a redirect the fetcher stopped at.
PageReading ReadAnswer(const PageLayout &layout, const QByteArray &page, int status, std::string_view host,
                       std::string_view redirect = {});

} // namespace shoprank
