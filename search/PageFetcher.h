#pragma once

#include <QByteArray>
#include <QObject>

#include <string>

namespace shoprank {

// Fetches one page at a time in the background and reports on the thread that owns it.
// Exactly one of doneString/error follows each accepted start, and the fetcher stays busy until the
// slot handling it has returned, so a start from inside that slot is refused.
class PageFetcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False, and nothing happens, while a fetch is in progress.
    virtual bool start(const std::string &url) = 0;
    virtual bool busy() const = 0;

signals:
    // The whole body, bytes as received; never empty.
    void doneString(const QByteArray &body);
    void error();
};

} // namespace shoprank
