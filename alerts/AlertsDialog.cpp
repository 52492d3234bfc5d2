// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/AlertsDialog.h"

#include "alerts/ChannelDialog.h"
#include "core/RunAlerts.h"
#include "core/Tracker.h"
#include "gui/WindowFont.h"
#include "notify/AlertDispatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Lets the seller edit the alert rules and the alert channels on two tabs, with the Tracker's
// store behind both. The constructor reads the store into m_rules, m_channels and m_groups before
// it builds the tabs that show them. Rule edits collect in m_rules, scope by scope, through
// scopeChanged() and keepScope(), and reach the store only through saveRules(). Channel edits are
// written at once by runEditor() or removeChannel(), after which listChannels() reads the list
// back. Test messages go out through the dispatcher of RunAlerts, whose signal brings the answer
// back to the channels tab.
QString red(const QString &text) {
    // The text is escaped before it goes into the span, so a reason that holds "<b>" shows those
    // characters and does not start markup of its own.
    return u"<span style=\"color:#c00000\">%1</span>"_s.arg(text.toHtmlEscaped());
}

// An empty group stands for the whole list, both in the scope box and in a channel's setting, so
// both tabs name it through this one function.
QString groupText(const QString &group) {
    return group.isEmpty() ? QCoreApplication::translate("AlertsDialog", "All keywords")
                           : QCoreApplication::translate("AlertsDialog", "Group: %1").arg(group);
}

// The range of 1 to 1000 also limits setValue(): a kept rule of 5000 places would show as 1000.
// The price cut box narrows its range after it is made.
QSpinBox *placesBox(QWidget *parent, const char *name) {
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(1, 1000);
    return box;
}

} // namespace

// Holds references to alerts and tracker, so both must outlive the dialog. The order inside
// matters: what is stored is read first, the tabs are then built from it, and a reading problem is
// shown last because its label is created by buildRules().
AlertsDialog::AlertsDialog(RunAlerts &alerts, Tracker &tracker, AlertsDialogOptions options, QWidget *parent)
    : QDialog(parent), m_alerts(alerts), m_tracker(tracker), m_options(std::move(options)) {
    PrepareWindows();
    setObjectName(u"alertsDialog"_s);
    setWindowTitle(QCoreApplication::translate("AlertsDialog", "Alert settings"));
    setFont(WindowFont());

    QString problem;
    if (RankStore *store = m_tracker.store()) {
        QStringList warnings;
        if (auto rules = ReadAlertRules(*store, &warnings))
            m_rules = *rules;
        else
            problem = rules.reason();
        // Warnings are looked at apart from success, since the reader can return rules and still
        // have something to say about them.
        if (!warnings.isEmpty())
            problem = warnings.join(u' ');
        if (auto channels = ReadChannels(*store))
            m_channels = *channels;
        else
            problem = channels.reason();
        if (auto groups = store->checkList().groups())
            m_groups = *groups;
    } else {
        problem = m_tracker.storeProblem();
    }
    // A group may have rules of its own although the list no longer names it. Adding it here keeps
    // it in the scope box, where its rules can still be seen, changed or removed.
    for (auto it = m_rules.groups.cbegin(); it != m_rules.groups.cend(); ++it)
        if (!m_groups.contains(it.key()))
            m_groups << it.key();

    m_tabs = new QTabWidget(this);
    buildRules();
    buildChannels();
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QCoreApplication::translate("AlertsDialog", "Close"),
                                            QDialogButtonBox::RejectRole);
    close->setObjectName(u"close"_s);
    // Closing saves nothing: rule edits that were not saved live in m_rules and go with the
    // dialog, while channel changes are in the store already.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    if (!problem.isEmpty())
        m_rulesStatus->setText(
            red(QCoreApplication::translate("AlertsDialog", "The alert settings kept cannot be read: %1")
                    .arg(problem)));
    resize(560, 420);
}

// Fills the scope box, creates the fields and only then connects the signals, so that no handler
// runs while a field pointer is still null. The call of scopeChanged() at the end does the first
// fill.
void AlertsDialog::buildRules() {
    auto *page = new QWidget(m_tabs);
    m_scopeBox = new QComboBox(page);
    m_scopeBox->setObjectName(u"scope"_s);
    // The entry's data, not its translated text, identifies the scope: an empty string for the
    // whole list, otherwise the group's name.
    m_scopeBox->addItem(groupText(QString()), QString());
    for (const QString &group : m_groups)
        m_scopeBox->addItem(groupText(group), group);
    m_ownRules = new QCheckBox(
        QCoreApplication::translate("AlertsDialog",
                                    "This group has rules of its own (unticked: the same as all keywords)"),
        page);
    m_ownRules->setObjectName(u"ownRules"_s);

    m_topOn = new QCheckBox(QCoreApplication::translate("AlertsDialog", "Entered or left the top"), page);
    m_topOn->setObjectName(u"topOn"_s);
    m_top = placesBox(page, "top");
    m_movedOn = new QCheckBox(QCoreApplication::translate("AlertsDialog", "Rank rose or fell by"), page);
    m_movedOn->setObjectName(u"movedOn"_s);
    m_moved = placesBox(page, "moved");
    m_rivalsOn = new QCheckBox(
        QCoreApplication::translate("AlertsDialog", "Another shop entered or left the top"), page);
    m_rivalsOn->setObjectName(u"rivalsOn"_s);
    m_rivals = placesBox(page, "rivals");
    m_priceCutOn =
        new QCheckBox(QCoreApplication::translate("AlertsDialog", "A tracked shop cut a price by"), page);
    m_priceCutOn->setObjectName(u"priceCutOn"_s);
    m_priceCut = placesBox(page, "priceCut");
    // This number is a percentage of the price, so it cannot go above 100.
    m_priceCut->setRange(1, 100);
    m_newlyFound = new QCheckBox(
        QCoreApplication::translate("AlertsDialog", "New: not found last time, found now"), page);
    m_newlyFound->setObjectName(u"newlyFound"_s);
    m_lost = new QCheckBox(
        QCoreApplication::translate("AlertsDialog", "Lost: found last time, not found now"), page);
    m_lost->setObjectName(u"lost"_s);
    m_failed = new QCheckBox(
        QCoreApplication::translate(
            "AlertsDialog", "The search failed, or could not tell (a page could not be read completely)"),
        page);
    m_failed->setObjectName(u"failed"_s);

    auto *rules = new QGridLayout;
    rules->addWidget(m_topOn, 0, 0);
    rules->addWidget(m_top, 0, 1);
    rules->addWidget(new QLabel(QCoreApplication::translate("AlertsDialog", "places"), page), 0, 2);
    rules->addWidget(m_movedOn, 1, 0);
    rules->addWidget(m_moved, 1, 1);
    rules->addWidget(new QLabel(QCoreApplication::translate("AlertsDialog", "places or more"), page), 1, 2);
    rules->addWidget(m_rivalsOn, 2, 0);
    rules->addWidget(m_rivals, 2, 1);
    rules->addWidget(
        new QLabel(QCoreApplication::translate("AlertsDialog", "places (says which shops)"), page), 2, 2);
    rules->addWidget(m_priceCutOn, 3, 0);
    rules->addWidget(m_priceCut, 3, 1);
    rules->addWidget(
        new QLabel(QCoreApplication::translate("AlertsDialog", "% or more (the shops you track)"), page), 3,
        2);
    rules->addWidget(m_newlyFound, 4, 0, 1, 3);
    rules->addWidget(m_lost, 5, 0, 1, 3);
    rules->addWidget(m_failed, 6, 0, 1, 3);
    // Column 3 holds no widget. It takes the spare width, so that tick, number and unit stay close
    // together on the left.
    rules->setColumnStretch(3, 1);

    m_rulesStatus = new QLabel(page);
    m_rulesStatus->setObjectName(u"rulesStatus"_s);
    m_rulesStatus->setWordWrap(true);
    auto *save = new QPushButton(QCoreApplication::translate("AlertsDialog", "Save"), page);
    save->setObjectName(u"saveRules"_s);
    connect(save, &QPushButton::clicked, this, [this] { saveRules(); });

    auto *scope = new QFormLayout;
    scope->addRow(QCoreApplication::translate("AlertsDialog", "Rules for:"), m_scopeBox);
    scope->addRow(m_ownRules);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_rulesStatus, 1);
    bottom->addWidget(save);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(scope);
    layout->addWidget(new QLabel(
        QCoreApplication::translate(
            "AlertsDialog", "After a run, the keywords where any of these happened are told in one message:"),
        page));
    layout->addLayout(rules);
    layout->addStretch(1);
    layout->addLayout(bottom);
    m_tabs->addTab(page, QCoreApplication::translate("AlertsDialog", "Alert rules"));

    // Connected after the items are added, because the first addItem() on an empty combo box
    // already changes the current index from -1 to 0 and would call scopeChanged() too early.
    connect(m_scopeBox, &QComboBox::currentIndexChanged, this, &AlertsDialog::scopeChanged);
    // Ticking or unticking changes only which fields can be used, not their values. A group that
    // had followed the defaults therefore starts its own rules from the default values on show.
    connect(m_ownRules, &QCheckBox::toggled, this, [this](bool own) {
        for (QWidget *field :
             std::initializer_list<QWidget *>{m_topOn, m_top, m_movedOn, m_moved, m_rivalsOn, m_rivals,
                                              m_priceCutOn, m_priceCut, m_newlyFound, m_lost, m_failed})
            field->setEnabled(own);
        // The loop has just enabled everything, number boxes included. A number is usable only
        // while its own tick is set, so with m_topOn unticked m_top is disabled again here.
        if (own) {
            m_top->setEnabled(m_topOn->isChecked());
            m_moved->setEnabled(m_movedOn->isChecked());
            m_rivals->setEnabled(m_rivalsOn->isChecked());
            m_priceCut->setEnabled(m_priceCutOn->isChecked());
        }
    });
    connect(m_topOn, &QCheckBox::toggled, m_top, &QWidget::setEnabled);
    connect(m_movedOn, &QCheckBox::toggled, m_moved, &QWidget::setEnabled);
    connect(m_rivalsOn, &QCheckBox::toggled, m_rivals, &QWidget::setEnabled);
    connect(m_priceCutOn, &QCheckBox::toggled, m_priceCut, &QWidget::setEnabled);
    scopeChanged();
}

// Puts one set of rules into the fields. It reads the enabled state of the ticks, so
// scopeChanged() must set that state before calling it.
void AlertsDialog::showRules(const AlertRules &rules) {
    m_topOn->setChecked(rules.topN.has_value());
    // A rule that is off has no number, so the box shows a starting value: the one a fresh
    // AlertRules has, or 10 if that has none either. With topN at 20 the box shows 20 and the tick
    // is set.
    m_top->setValue(rules.topN.value_or(AlertRules{}.topN.value_or(10)));
    m_movedOn->setChecked(rules.movedBy.has_value());
    m_moved->setValue(rules.movedBy.value_or(AlertRules{}.movedBy.value_or(5)));
    m_rivalsOn->setChecked(rules.rivalsTop.has_value());
    m_rivals->setValue(rules.rivalsTop.value_or(10));
    m_priceCutOn->setChecked(rules.priceCut.has_value());
    // A kept value above the box's limit is cut to it: 250 shows as 100.
    m_priceCut->setValue(std::min(rules.priceCut.value_or(10), 100));
    m_newlyFound->setChecked(rules.newlyFound);
    m_lost->setChecked(rules.lost);
    m_failed->setChecked(rules.failed);
    // These four lines must follow the setChecked() calls. Ticking m_topOn sends toggled(), which
    // enables m_top even when the group only follows the defaults and its ticks are greyed; here
    // the number box is brought back in line with its tick.
    m_top->setEnabled(m_topOn->isEnabled() && rules.topN.has_value());
    m_moved->setEnabled(m_movedOn->isEnabled() && rules.movedBy.has_value());
    m_rivals->setEnabled(m_rivalsOn->isEnabled() && rules.rivalsTop.has_value());
    m_priceCut->setEnabled(m_priceCutOn->isEnabled() && rules.priceCut.has_value());
}

// The reverse of showRules(). An unticked rule becomes nullopt and its number is dropped: with
// m_topOn unticked and 20 in the box, topN is empty, and the next showRules() puts the starting
// value there instead of 20.
AlertRules AlertsDialog::rulesOfFields() const {
    AlertRules rules;
    rules.topN = m_topOn->isChecked() ? std::optional(m_top->value()) : std::nullopt;
    rules.movedBy = m_movedOn->isChecked() ? std::optional(m_moved->value()) : std::nullopt;
    rules.rivalsTop = m_rivalsOn->isChecked() ? std::optional(m_rivals->value()) : std::nullopt;
    rules.priceCut = m_priceCutOn->isChecked() ? std::optional(m_priceCut->value()) : std::nullopt;
    rules.newlyFound = m_newlyFound->isChecked();
    rules.lost = m_lost->isChecked();
    rules.failed = m_failed->isChecked();
    return rules;
}

// Writes the fields into m_rules under m_scope, the scope they were filled for, which during a
// change of scope is no longer the one selected in the box. A group whose own-rules box is
// unticked loses its entry, and from then on follows the defaults.
void AlertsDialog::keepScope() {
    if (m_scope.isEmpty())
        m_rules.defaults = rulesOfFields();
    else if (m_ownRules->isChecked())
        m_rules.groups.insert(m_scope, rulesOfFields());
    else
        m_rules.groups.remove(m_scope);
}

void AlertsDialog::scopeChanged() {
    // On the first call the property is not set yet and reads as false. The fields hold no rules
    // at that point, and keeping them would overwrite the defaults just read from the store with
    // blank ones.
    if (m_scopeBox->property("shown").toBool())
        keepScope();
    m_scopeBox->setProperty("shown", true);
    // Must come after keepScope(), which still needs the previous scope. Going from the whole list
    // to group "A", the fields are first stored as the defaults, and only then does m_scope become
    // "A".
    m_scope = m_scopeBox->currentData().toString();
    const bool group = !m_scope.isEmpty();
    const bool own = group && m_rules.groups.contains(m_scope);
    m_ownRules->setVisible(group);
    // For the whole list the box is hidden but ticked, so that its handler leaves the fields
    // usable. For a group the tick tells whether m_rules has an entry for it.
    m_ownRules->setChecked(!group || own);
    // toggled() is not sent when the box keeps its state: the fields follow it here too.
    for (QWidget *field : std::initializer_list<QWidget *>{m_topOn, m_movedOn, m_rivalsOn, m_priceCutOn,
                                                           m_newlyFound, m_lost, m_failed})
        field->setEnabled(!group || own);
    // A group without an entry shows the defaults, greyed, so the seller sees which rules apply to
    // it.
    showRules(own ? m_rules.groups.value(m_scope) : m_rules.defaults);
}

// Not const: the scope on show is first written into m_rules. Scopes visited earlier were stored
// when they were left, so the result covers all edits made since the dialog opened.
AlertRuleSet AlertsDialog::rulesInFields() {
    keepScope();
    return m_rules;
}

// Saves the rules of all scopes together, not just the one on show. Without a store nothing is
// written, and the tracker's own reason is shown as the failure.
bool AlertsDialog::saveRules() {
    const AlertRuleSet rules = rulesInFields();
    RankStore *store = m_tracker.store();
    const Done saved = store ? SaveAlertRules(*store, rules) : Done(Fail(m_tracker.storeProblem()));
    m_rulesStatus->setText(
        saved
            ? QCoreApplication::translate("AlertsDialog", "Saved. The next run's alerts follow these rules.")
            : red(QCoreApplication::translate("AlertsDialog", "The alert rules could not be saved: %1")
                      .arg(saved.reason())));
    return saved.ok();
}

void AlertsDialog::buildChannels() {
    auto *page = new QWidget(m_tabs);
    m_list = new QListWidget(page);
    m_list->setObjectName(u"channels"_s);
    auto *add = new QPushButton(QCoreApplication::translate("AlertsDialog", "Add…"), page);
    add->setObjectName(u"add"_s);
    auto *edit = new QPushButton(QCoreApplication::translate("AlertsDialog", "Edit…"), page);
    edit->setObjectName(u"edit"_s);
    auto *remove = new QPushButton(QCoreApplication::translate("AlertsDialog", "Remove"), page);
    remove->setObjectName(u"remove"_s);
    auto *test = new QPushButton(QCoreApplication::translate("AlertsDialog", "Send a test"), page);
    test->setObjectName(u"test"_s);
    connect(add, &QPushButton::clicked, this, [this] { addChannel(); });
    // The row is read at the moment of the click. It is -1 when nothing is selected, which
    // editChannel(), removeChannel() and testChannel() turn away.
    connect(edit, &QPushButton::clicked, this, [this] { editChannel(m_list->currentRow()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { editChannel(m_list->currentRow()); });
    connect(remove, &QPushButton::clicked, this, [this] { removeChannel(m_list->currentRow()); });
    connect(test, &QPushButton::clicked, this, [this] { testChannel(m_list->currentRow()); });
    // The dispatcher is shared with the channel editor, so answers to tests started elsewhere
    // arrive here too. Only the one whose label matches m_testing is shown, and clearing m_testing
    // stops a later answer under that label from replacing the text. Passing this as context ends
    // the connection with the dialog.
    connect(&m_alerts.dispatcher(), &AlertDispatcher::testAnswered, this,
            [this](const QString &label, bool ok, const QString &words) {
                if (label == m_testing) {
                    m_testing.clear();
                    channelsSaid(words, !ok);
                }
            });

    m_channelsStatus = new QLabel(page);
    m_channelsStatus->setObjectName(u"channelsStatus"_s);
    m_channelsStatus->setWordWrap(true);
    m_channelsStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *where =
        new QLabel(QCoreApplication::translate(
                       "AlertsDialog", "The robots' addresses and signing secrets are kept only in %1.")
                       .arg(m_alerts.secrets().describe()),
                   page);
    where->setWordWrap(true);

    auto *side = new QVBoxLayout;
    for (QPushButton *button : {add, edit, remove, test})
        side->addWidget(button);
    side->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        new QLabel(QCoreApplication::translate(
                       "AlertsDialog", "Alerts go to these places (at most one message after each run):"),
                   page));
    layout->addLayout(top);
    layout->addWidget(m_channelsStatus);
    layout->addWidget(where);
    m_tabs->addTab(page, QCoreApplication::translate("AlertsDialog", "Alert channels"));
    listChannels();
}

// Refills the list widget from the store. If there is no store or the reading fails, the channels
// known so far stay. Rows and m_channels keep the same order, so a row number serves as index into
// both.
void AlertsDialog::listChannels() {
    // As kept: the window, a command or another window may have changed them.
    if (RankStore *store = m_tracker.store())
        if (auto kept = ReadChannels(*store))
            m_channels = *kept;
    // Read before clear(), which resets the current row to -1.
    const int row = m_list->currentRow();
    m_list->clear();
    // The label, kind and group go into one arg() call, which replaces all places in a single
    // pass, so a label containing "%2" is shown as it is.
    for (const ChannelSetting &setting : m_channels)
        m_list->addItem(u"%1 · %2 · %3"_s.arg(setting.channel.label, ChannelKindText(setting.channel.kind),
                                              groupText(setting.group)));
    // Keeps the selection where it was, within the new length. After the last of three channels is
    // removed, row 2 becomes 1; on the first fill, -1 becomes 0. An empty list is left out because
    // clamp() needs an upper bound not below the lower one.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::clamp(row, 0, m_list->count() - 1));
}

void AlertsDialog::channelsSaid(const QString &text, bool bad) {
    m_channelsStatus->setText(bad ? red(text) : text.toHtmlEscaped());
}

// Shared by adding and editing: shows the editor, stores what it yields and reports the outcome.
// It returns true only when the channel was stored; a cancelled editor changes nothing and leaves
// the status text alone.
bool AlertsDialog::runEditor(const ChannelSetting &channel) {
    ChannelDialog editor(channel, m_groups, m_alerts.dispatcher(), this);
    const bool accepted =
        m_options.editChannel ? m_options.editChannel(editor) : editor.exec() == QDialog::Accepted;
    if (!accepted)
        return false;
    Result<ChannelSetting> edited = editor.channelInFields();
    // An editor run through m_options.editChannel can report acceptance without the fields making
    // a channel, so the result is checked here as well.
    if (!edited)
        return false;
    RankStore *store = m_tracker.store();
    QString note;
    const Result<ChannelSetting> kept =
        store ? KeepChannel(*store, m_alerts.secrets(), *edited, m_tracker.files().folder, &note)
              : Result<ChannelSetting>(Fail(m_tracker.storeProblem()));
    // Done on success and on failure alike, so the list shows what the store holds now rather than
    // what was attempted.
    listChannels();
    if (!kept) {
        channelsSaid(QCoreApplication::translate("AlertsDialog", "The channel “%1” could not be saved: %2")
                         .arg(edited->channel.label, kept.reason()),
                     true);
        return false;
    }
    // Where the keyring could not keep the address, the seller hears where it went instead.
    channelsSaid(
        QCoreApplication::translate("AlertsDialog", "The channel “%1” is saved.").arg(kept->channel.label) +
            (note.isEmpty() ? QString() : u" "_s + note),
        false);
    return true;
}

// Only the kind is preset. The new channel exists nowhere but in the editor until runEditor()
// stores it.
bool AlertsDialog::addChannel() {
    ChannelSetting channel;
    channel.channel.kind = ChannelKind::DingTalk;
    return runEditor(channel);
}

bool AlertsDialog::editChannel(int row) {
    if (row < 0 || row >= m_channels.size())
        return false;
    // A copy, so that the secrets fetched below go to the editor and not into m_channels.
    ChannelSetting channel = m_channels[row];
    // A desktop channel has no address or signing secret to fetch. For the other kinds a failed
    // fetch does not stop the editing: the message asks for the address again and the editor still
    // opens, so the seller can repair the channel.
    if (channel.channel.kind != ChannelKind::Desktop) {
        Result<Channel> withSecrets = WithChannelSecrets(m_alerts.secrets(), channel.channel);
        if (withSecrets)
            channel.channel = *withSecrets;
        else
            channelsSaid(
                QCoreApplication::translate(
                    "AlertsDialog", "The address of the channel “%1” cannot be read; enter it again: %2")
                    .arg(channel.channel.label, withSecrets.reason()),
                true);
    }
    return runEditor(channel);
}

bool AlertsDialog::removeChannel(int row) {
    if (row < 0 || row >= m_channels.size())
        return false;
    // Copied because listChannels() replaces m_channels before the label is used in the message.
    const Channel channel = m_channels[row].channel;
    RankStore *store = m_tracker.store();
    const Done removed = store
                             ? RemoveChannel(*store, m_alerts.secrets(), m_tracker.files().folder, channel.id)
                             : Done(Fail(m_tracker.storeProblem()));
    listChannels();
    if (!removed)
        channelsSaid(QCoreApplication::translate("AlertsDialog", "The channel “%1” could not be removed: %2")
                         .arg(channel.label, removed.reason()),
                     true);
    else
        channelsSaid(
            QCoreApplication::translate("AlertsDialog", "The channel “%1” is removed.").arg(channel.label),
            false);
    return removed.ok();
}

// Sends a test with the channel as it is stored. Unlike editChannel(), it stops when the secrets
// cannot be read, since there would be no address to send to.
void AlertsDialog::testChannel(int row) {
    if (row < 0 || row >= m_channels.size())
        return;
    Channel channel = m_channels[row].channel;
    if (channel.kind != ChannelKind::Desktop) {
        Result<Channel> withSecrets = WithChannelSecrets(m_alerts.secrets(), channel);
        if (!withSecrets) {
            channelsSaid(withSecrets.reason(), true);
            return;
        }
        channel = *withSecrets;
    }
    // Label and status text are set before sendTest(), so that an answer arriving during that call
    // is recognised and is not overwritten by the "Sending" text. A second test replaces the
    // label, and the answer to the first is then no longer shown if its label differs.
    m_testing = channel.label;
    channelsSaid(
        QCoreApplication::translate("AlertsDialog", "Sending a test message to “%1”…").arg(channel.label),
        false);
    m_alerts.dispatcher().sendTest(channel);
}

// Returns the label's text as set, so a failure comes with the red span around it and its reason
// escaped.
QString AlertsDialog::rulesStatus() const {
    return m_rulesStatus->text();
}

QString AlertsDialog::channelsStatus() const {
    return m_channelsStatus->text();
}

} // namespace shoprank
