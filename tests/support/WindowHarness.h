// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers for tests that drive the real window offscreen: a window wired to the loopback marketplace,
// with its messages recorded instead of shown and its history in a folder of its own.

#include "app/TForm1.h"

#include <QByteArray>
#include <QCheckBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace shoprank::test {

class WindowHarness {
public:
    QStringList messages;
    std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();

    // A new folder and no messages, for the next test.
    void reset() {
        folder = std::make_unique<QTemporaryDir>();
        messages.clear();
    }

    std::unique_ptr<TForm1> makeForm(const std::string &host, FetcherSettings fetcher = {}) {
        FormOptions options;
        options.searchHost = host;
        options.fetcher = std::move(fetcher);
        // Retries after a failed page come quickly here; the waits themselves are the controller's test.
        options.retry = {std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
        options.historyDir = folder->path();
        options.messageBox = [this](const QString &text) { messages << text; };
        auto form = std::make_unique<TForm1>(options);
        form->show();
        // The first paint (fonts, the logo) is done before the test starts to watch the window.
        if (QTest::qWaitForWindowExposed(form.get()))
            QTest::qWait(20);
        return form;
    }

    QString historyPath() const { return folder->filePath(QStringLiteral("history.txt")); }
    QByteArray historyFile() const;

    // A control of the main window or of a window beside it, by name.
    template <typename W> static W *child(QWidget &form, const char *name) {
        auto *w = form.findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    static void click(QWidget &form, const char *button) {
        QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
    }
    // The search has ended: Query shown and enabled, the mode box enabled.
    static bool idle(TForm1 &form) {
        auto *btn1 = child<QPushButton>(form, "btn1");
        return btn1->text() == QStringLiteral("查询") && btn1->isEnabled() &&
               child<QCheckBox>(form, "chk1")->isEnabled();
    }
};

} // namespace shoprank::test
