// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A page fetcher of the tests' own, beside the program's: it answers each address with what the test's
// handler returns, on the next turn of the event loop, keeping the contract (one answer per start, busy
// until the handler of the answer has returned).

#include "search/PageFetcher.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace shoprank::test {

class TestFetcher : public PageFetcher {
public:
    struct Answer {
        std::string body;
        int status = 200;
    };
    using Handler = std::function<Answer(const std::string &url)>;

    explicit TestFetcher(Handler handler, FetchWay way = FetchWay::Direct)
        : m_handler(std::move(handler)), m_way(way) {}

    std::vector<std::string> urls; // every address asked for, in order
    int runsEnded = 0;

    FetchWay way() const override { return m_way; }
    bool start(const std::string &url) override {
        if (m_busy)
            return false;
        m_busy = true;
        urls.push_back(url);
        const int fetch = ++m_fetch;
        QMetaObject::invokeMethod(
            this,
            [this, url, fetch] {
                if (!m_busy || fetch != m_fetch) // cancelled meanwhile
                    return;
                const Answer answer = m_handler(url);
                QPointer<TestFetcher> self(this);
                emit doneString(QByteArray::fromStdString(answer.body), answer.status);
                if (self)
                    m_busy = false;
            },
            Qt::QueuedConnection);
        return true;
    }
    void cancel() override {
        m_busy = false;
        ++m_fetch;
    }
    bool busy() const override { return m_busy; }
    void endRun() override { ++runsEnded; }

private:
    Handler m_handler;
    FetchWay m_way;
    bool m_busy = false;
    int m_fetch = 0;
};

} // namespace shoprank::test
