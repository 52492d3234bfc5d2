// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/SessionDialog.h"

#include "base/ReadAtMost.h"
#include "core/Tracker.h"
#include "search/BrowserSignIn.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shoprank {

namespace {

// Looks the text up at the moment of the call, in the "SessionDialog" context. The literals passed
// in are wrapped in QT_TRANSLATE_NOOP with that same context, because the translation tools can't
// see a literal through this helper; a text left unwrapped would show untranslated.
QString said(const char *text) {
    return QCoreApplication::translate("SessionDialog", text);
}

// Sets the object name and hands the same pointer back with its own type, so a widget can be
// created, named and assigned in one expression. The name is how findChild reaches the widget from
// outside, so renaming one breaks such lookups.
template <typename T> T *named(T *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A browser's cookies for one site are a few kilobytes; a cookies.txt of a whole browser may be larger.
constexpr qint64 kCookieFileLimit = qint64(4) * 1024 * 1024;

} // namespace

SessionDialog::SessionDialog(Tracker &tracker, QWidget *parent) : QDialog(parent), m_tracker(tracker) {
    setWindowTitle(QCoreApplication::translate("SessionDialog", "Sign-in state"));
    m_state = named(new QLabel(this), "state");
    m_state->setWordWrap(true);
    auto *how = new QLabel(
        QCoreApplication::translate(
            "SessionDialog",
            "The marketplace answers searches to signed-in visitors. Sign in to it in your browser, open a "
            "search page, press F12 and in Network pick the page's request; copy the value of its Cookie "
            "header and paste it below. A cookies.txt file exported from the browser does as well. The "
            "cookies are kept like the alert robots' secrets and sent only to the marketplace's search."),
        this);
    how->setWordWrap(true);
    m_cookies = named(new QPlainTextEdit(this), "cookies");
    m_cookies->setPlaceholderText(QStringLiteral("cna=…; _tb_token_=…; cookie2=…"));
    // Tab moves to the next widget; otherwise it would type a tab character into the cookie text.
    m_cookies->setTabChangesFocus(true);
    m_message = named(new QLabel(this), "message");
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *signIn = named(
        new QPushButton(QCoreApplication::translate("SessionDialog", "Scan to sign in"), this), "signIn");
    // Kept as a member because showState enables the button and changes its tooltip according to
    // the layout in use.
    m_signInButton = signIn;
    connect(signIn, &QPushButton::clicked, this, &SessionDialog::signIn);
    m_verify = named(
        new QPushButton(QCoreApplication::translate("SessionDialog", "Open the verification page"), this),
        "verify");
    m_verify->setToolTip(QCoreApplication::translate(
        "SessionDialog", "Opens the page the marketplace held the last search back on, in ShopRank's browser "
                         "window: solve its verification yourself; ShopRank never does"));
    connect(m_verify, &QPushButton::clicked, this, &SessionDialog::solveVerification);
    auto *save = named(new QPushButton(QCoreApplication::translate("SessionDialog", "Save"), this), "save");
    auto *load = named(
        new QPushButton(QCoreApplication::translate("SessionDialog", "Load cookies.txt…"), this), "load");
    auto *forget = named(
        new QPushButton(QCoreApplication::translate("SessionDialog", "Forget the session"), this), "forget");
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(save, &QPushButton::clicked, this, &SessionDialog::save);
    connect(load, &QPushButton::clicked, this, &SessionDialog::loadFile);
    connect(forget, &QPushButton::clicked, this, &SessionDialog::forget);
    // The Close button has the reject role, so it arrives as rejected, and reject hides the
    // dialog.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(load);
    buttons->addStretch(1);
    buttons->addWidget(forget);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    auto *browser = new QHBoxLayout;
    browser->addWidget(signIn);
    browser->addWidget(m_verify);
    browser->addStretch(1);
    layout->addLayout(browser);
    layout->addWidget(how);
    // The stretch of 1 gives the paste box the extra height when the dialog grows.
    layout->addWidget(m_cookies, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_message);
    layout->addWidget(close);
    resize(560, 380);
    // Must come after the widgets are made: showState writes through m_state, m_verify and
    // m_signInButton.
    showState();
}

// Defined here, where BrowserSignIn is a complete type, since destroying m_signIn has to be able
// to delete it.
SessionDialog::~SessionDialog() = default;

// Passes no address, which leaves the browser run to the layout's sign-in page, and allows five
// minutes. The closing message replaces the one keep has just written.
void SessionDialog::signIn() {
    openBrowser(
        {}, std::chrono::minutes(5),
        said(QT_TRANSLATE_NOOP("SessionDialog",
                               "Scan the code in the browser window with the marketplace's phone app…")),
        [this] {
            m_message->setText(said(QT_TRANSLATE_NOOP("SessionDialog", "Signed in at %1."))
                                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"))));
        },
        QT_TRANSLATE_NOOP("SessionDialog", "Not signed in: %1"));
}

void SessionDialog::solveVerification() {
    const QString address = m_tracker.verificationAddress();
    // The button may have been enabled by an earlier showState, so the address is checked again.
    // An empty one passed on would ask for the same run as signIn does.
    if (address.isEmpty())
        return;
    openBrowser(
        address, std::chrono::minutes(10),
        said(QT_TRANSLATE_NOOP("SessionDialog",
                               "Solve the verification in the browser window (slide the bar as asked)…")),
        [this] {
            // Cleared before showState, which reads the address to decide whether the verify
            // button stays enabled. The showState inside keep ran while the address was still set.
            m_tracker.setVerificationAddress({});
            showState();
            m_message->setText(
                said(QT_TRANSLATE_NOOP("SessionDialog", "Verified at %1: the checks can run again."))
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"))));
        },
        QT_TRANSLATE_NOOP("SessionDialog", "Not verified: %1"));
}

// Shared by signing in and verifying: `done` runs only once the cookies are stored, while
// `notDone` is an untranslated text with a %1 for the reason. That pointer is held until the run
// ends, so it must be a string literal or live as long.
void SessionDialog::openBrowser(const QString &address, std::chrono::minutes limit, const QString &waiting,
                                std::function<void()> done, const char *notDone) {
    const Result<LoadedLayout> &layout = m_tracker.layoutInUse();
    if (!layout) {
        m_message->setText(layout.reason());
        return;
    }
    const QDir folder(m_tracker.files().folder);
    // Assigning a new run destroys the one before it, and its connections go with it, so an
    // abandoned run can't report here any more.
    m_signIn = std::make_unique<BrowserSignIn>(
        BrowserSettings{{}, folder.filePath(QStringLiteral("browser")), false}, layout->layout,
        folder.filePath(QStringLiteral("signin.png")));
    connect(m_signIn.get(), &BrowserSignIn::signedIn, this,
            [this, done = std::move(done)](const QByteArray &cookies) {
                // When keep refuses the cookies its reason stays on screen and `done` is skipped;
                // after a verification the address therefore remains and the button can be pressed
                // again.
                if (keep(cookies))
                    done();
            });
    connect(m_signIn.get(), &BrowserSignIn::failed, this,
            [this, notDone](const QString &why) { m_message->setText(said(notDone).arg(why)); });
    // Shown before the start, so that a failure reported during start isn't overwritten by the
    // waiting text.
    m_message->setText(waiting);
    m_signIn->start(limit, address);
}

void SessionDialog::showEvent(QShowEvent *event) {
    // Read again at each showing, since searches may have changed the session's state, the layout
    // or the held-back address while the dialog was hidden.
    showState();
    QDialog::showEvent(event);
}

void SessionDialog::showState() {
    m_verify->setEnabled(!m_tracker.verificationAddress().isEmpty());
    // A layout that names no sign-in page searches without one: the button says so instead of failing
    // when pressed.
    const Result<LoadedLayout> &layout = m_tracker.layoutInUse();
    // The layout is looked into only if there is one; a failed result stops at the first test and
    // the button is disabled.
    const bool canSignIn = layout && !layout->layout.signInAddress.empty();
    m_signInButton->setEnabled(canSignIn);
    m_signInButton->setToolTip(
        canSignIn
            ? said(QT_TRANSLATE_NOOP(
                  "SessionDialog",
                  "Opens the marketplace's sign-in page: scan its code with the marketplace's phone app"))
            : said(QT_TRANSLATE_NOOP("SessionDialog",
                                     "The page layout in use searches without signing in. When the "
                                     "marketplace asks for it, a new layout from the layout feed "
                                     "brings its sign-in page, and this button opens it")));
    const SessionState state = m_tracker.sessionState();
    // The order decides what is told: a problem hides all else, then a missing session, then the
    // time of the last accepted page. A page accepted on 5 March 2031 at 14:07 reads "2031-03-05
    // 14:07".
    if (!state.problem.isEmpty())
        m_state->setText(state.problem);
    else if (!state.set)
        m_state->setText(said(QT_TRANSLATE_NOOP(
            "SessionDialog", "No session is set: searches go out as an anonymous visitor.")));
    else if (state.accepted)
        m_state->setText(
            said(QT_TRANSLATE_NOOP("SessionDialog",
                                   "A session is set, kept in %1. A result page last came back to it at %2."))
                .arg(state.where, state.accepted->toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    else
        m_state->setText(
            said(QT_TRANSLATE_NOOP("SessionDialog",
                                   "A session is set, kept in %1. No result page has come back to it yet."))
                .arg(state.where));
}

void SessionDialog::save() {
    // Refused input stays in the box, so it can be corrected and saved again.
    if (keep(m_cookies->toPlainText().toUtf8()))
        m_cookies->clear(); // kept: the value is not shown again
}

// Pasted text, a loaded file and the browser's cookies all pass through here to the session. True
// means stored; on false the reason is already in m_message and callers add nothing.
bool SessionDialog::keep(const QByteArray &input) {
    const Result<LoadedLayout> &layout = m_tracker.layoutInUse();
    if (!layout) {
        m_message->setText(layout.reason());
        return false;
    }
    Session &session = m_tracker.session();
    const Result<QStringList> kept = session.set(input, layout->layout, m_tracker.options().host);
    if (!kept) {
        m_message->setText(said(QT_TRANSLATE_NOOP("SessionDialog", "Not saved: %1")).arg(kept.reason()));
        return false;
    }
    // Asked after set, so the answer is about the new session: signed-in searches are promised
    // only if nothing is listed as unsent.
    QString text =
        m_tracker.sessionState().unsent.isEmpty()
            ? said(QT_TRANSLATE_NOOP("SessionDialog", "Saved. The next search goes out signed in."))
            : said(QT_TRANSLATE_NOOP("SessionDialog", "Saved."));
    // Each note gets a space before and a period after: notes "A" and "B" turn "Saved." into
    // "Saved. A. B.". The fallback note below is added without a period.
    for (const QString &note : *kept)
        text += u' ' + note + u'.';
    if (const QString note = session.takeFallbackNote(); !note.isEmpty())
        text += u' ' + note;
    m_message->setText(text);
    showState();
    return true;
}

void SessionDialog::loadFile() {
    const QString path = QFileDialog::getOpenFileName(
        this, said(QT_TRANSLATE_NOOP("SessionDialog", "Load cookies.txt")), QString(),
        said(QT_TRANSLATE_NOOP("SessionDialog", "Cookie files (*.txt);;All files (*)")));
    // An empty path means the file dialog was cancelled; box and message stay as they were.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_message->setText(file.errorString());
        return;
    }
    // Reads with a bound of 4 × 1024 × 1024 = 4,194,304 bytes, so picking a huge file by mistake
    // can't fill the memory.
    const Result<QByteArray> text = ReadAtMost(file, kCookieFileLimit);
    if (!text) {
        m_message->setText(text.reason());
        return;
    }
    // The file goes through the box and then the same path as a paste, replacing what was typed
    // there. If it is refused, its text remains visible for editing.
    m_cookies->setPlainText(QString::fromUtf8(*text));
    save();
}

void SessionDialog::forget() {
    // If clearing fails, only the reason is shown and the state line is left alone, so it doesn't
    // claim the session is gone.
    if (Done forgot = m_tracker.session().clear(); !forgot) {
        m_message->setText(forgot.reason());
        return;
    }
    m_message->setText(said(QT_TRANSLATE_NOOP("SessionDialog", "The session is forgotten.")));
    showState();
}

} // namespace shoprank
