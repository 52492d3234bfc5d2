// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/ChannelDialog.h"

#include "gui/WindowFont.h"
#include "notify/AlertDispatcher.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace shoprank {

using namespace Qt::StringLiterals;

// Edits one alert channel and hands it back as a ChannelSetting. The kind chosen decides which
// fields count: kindChanged() shows or hides them, and channelInFields() reads just those the kind
// uses and checks the result. Both sendTest() and accept() go through channelInFields(), so a
// setting that fails the check is neither sent nor accepted. Nothing is stored here; the caller
// reads the fields after the dialog is accepted. A test's answer comes back by the dispatcher's
// signal and is matched by label.
QString ChannelKindText(ChannelKind kind) {
    switch (kind) {
    case ChannelKind::DingTalk:
        return QCoreApplication::translate("ChannelDialog", "DingTalk robot");
    case ChannelKind::WeCom:
        return QCoreApplication::translate("ChannelDialog", "WeCom robot");
    case ChannelKind::Webhook:
        return u"Webhook"_s;
    case ChannelKind::Desktop:
        return QCoreApplication::translate("ChannelDialog", "Desktop notification");
    }
    return {};
}

namespace {

// What an address of this kind of channel looks like, as the example in its empty box.
QString AddressExample(ChannelKind kind) {
    switch (kind) {
    case ChannelKind::DingTalk:
        return u"https://oapi.dingtalk.com/robot/send?access_token=…"_s;
    case ChannelKind::WeCom:
        return u"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=…"_s;
    case ChannelKind::Webhook:
        return u"https://…"_s;
    // A desktop notification has no example address; it leaves the switch and gets the sentence
    // below.
    case ChannelKind::Desktop:
        break;
    }
    return QCoreApplication::translate("ChannelDialog", "A desktop notification needs no address");
}

} // namespace

// An empty id means a new channel: it gets an id here and the “Add” title. An existing channel
// keeps its id through the edit, whatever else is changed.
ChannelDialog::ChannelDialog(const ChannelSetting &channel, const QStringList &groups,
                             AlertDispatcher &dispatcher, QWidget *parent)
    : QDialog(parent), m_id(channel.channel.id.isEmpty() ? NewChannelId() : channel.channel.id),
      m_dispatcher(dispatcher) {
    PrepareWindows();
    setObjectName(u"channelDialog"_s);
    setWindowTitle(channel.channel.id.isEmpty()
                       ? QCoreApplication::translate("ChannelDialog", "Add an alert channel")
                       : QCoreApplication::translate("ChannelDialog", "Edit the alert channel"));
    setFont(WindowFont());

    m_label = new QLineEdit(channel.channel.label, this);
    m_label->setObjectName(u"label"_s);
    m_label->setPlaceholderText(QCoreApplication::translate("ChannelDialog", "e.g. the sales team's group"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(u"kind"_s);
    for (const ChannelKind kind :
         {ChannelKind::DingTalk, ChannelKind::WeCom, ChannelKind::Webhook, ChannelKind::Desktop})
        m_kind->addItem(ChannelKindText(kind), int(kind));
    // Found by the kind kept as item data, so the order of the entries in the box does not matter.
    m_kind->setCurrentIndex(m_kind->findData(int(channel.channel.kind)));
    // The address carries the robot's token: it is shown as dots, like a password.
    m_address = new QLineEdit(channel.channel.address, this);
    m_address->setObjectName(u"address"_s);
    m_address->setEchoMode(QLineEdit::Password);
    // An eye to see the address in clear on request, so that a typo can be seen.
    QAction *eye = m_address->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
    eye->setObjectName(u"showAddress"_s);
    eye->setCheckable(true);
    eye->setToolTip(QCoreApplication::translate("ChannelDialog", "Show the address"));
    connect(eye, &QAction::toggled, this,
            [this](bool shown) { m_address->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    m_secret = new QLineEdit(channel.channel.signingSecret, this);
    m_secret->setObjectName(u"secret"_s);
    m_secret->setEchoMode(QLineEdit::Password);
    m_secret->setPlaceholderText(
        QCoreApplication::translate("ChannelDialog", "SEC… (when the robot signs its messages)"));
    m_group = new QComboBox(this);
    m_group->setObjectName(u"group"_s);
    m_group->addItem(QCoreApplication::translate("ChannelDialog", "All keywords"), QString());
    for (const QString &group : groups)
        m_group->addItem(QCoreApplication::translate("ChannelDialog", "Group: %1").arg(group), group);
    // A channel may name a group that is not in the list given. Without an entry for it findData()
    // would return -1, the box would stand empty, and channelInFields() would read an empty group,
    // turning the channel into one for all keywords.
    if (!channel.group.isEmpty() && m_group->findData(channel.group) < 0)
        m_group->addItem(QCoreApplication::translate("ChannelDialog", "Group: %1").arg(channel.group),
                         channel.group);
    m_group->setCurrentIndex(m_group->findData(channel.group));

    // An agency's client group hears only of its own shops.
    m_sellers = new QLineEdit(channel.sellers.join(u"，"_s), this);
    m_sellers->setObjectName(u"sellers"_s);
    m_sellers->setPlaceholderText(
        QCoreApplication::translate("ChannelDialog", "every shop; or shop nicks, separated by commas"));
    m_language = new QComboBox(this);
    m_language->setObjectName(u"language"_s);
    m_language->addItem(u"中文"_s, int(Language::Chinese));
    m_language->addItem(u"English"_s, int(Language::English));
    // A channel with no language set starts as Chinese, and gets that language when it is
    // accepted, unless it is a desktop notification.
    m_language->setCurrentIndex(
        m_language->findData(int(channel.channel.language.value_or(Language::Chinese))));

    m_test = new QPushButton(QCoreApplication::translate("ChannelDialog", "Send a test"), this);
    m_test->setObjectName(u"test"_s);
    m_answer = new QLabel(this);
    m_answer->setObjectName(u"answer"_s);
    m_answer->setWordWrap(true);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("ChannelDialog", "Name:"), m_label);
    form->addRow(QCoreApplication::translate("ChannelDialog", "Kind:"), m_kind);
    form->addRow(QCoreApplication::translate("ChannelDialog", "Address:"), m_address);
    m_secretLabel = new QLabel(QCoreApplication::translate("ChannelDialog", "Signing secret:"), this);
    form->addRow(m_secretLabel, m_secret);
    form->addRow(QCoreApplication::translate("ChannelDialog", "Tells of:"), m_group);
    form->addRow(QCoreApplication::translate("ChannelDialog", "Shops:"), m_sellers);
    m_languageLabel = new QLabel(QCoreApplication::translate("ChannelDialog", "Language:"), this);
    form->addRow(m_languageLabel, m_language);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("ChannelDialog", "OK"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("ChannelDialog", "Cancel"));
    // The action role lets the test button sit beside OK and Cancel without closing the dialog.
    buttons->addButton(m_test, QDialogButtonBox::ActionRole);
    // Goes to this class's accept(), which checks the fields before it lets the dialog close.
    connect(buttons, &QDialogButtonBox::accepted, this, &ChannelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_test, &QPushButton::clicked, this, &ChannelDialog::sendTest);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ChannelDialog::kindChanged);
    // The dispatcher also reports tests started from other windows, so answers with a different
    // label are passed over. The awaited one ends the wait and frees the button that sendTest()
    // disabled.
    connect(&m_dispatcher, &AlertDispatcher::testAnswered, this,
            [this](const QString &label, bool ok, const QString &words) {
                if (label != m_testing)
                    return;
                m_testing.clear();
                m_test->setEnabled(true);
                m_answer->setText(
                    ok ? words.toHtmlEscaped()
                       : u"<span style=\"color:#c00000\">%1</span>"_s.arg(words.toHtmlEscaped()));
            });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_answer);
    layout->addWidget(buttons);
    // The kind was selected before its signal was connected, so the fields are fitted to it by
    // hand. The two labels that kindChanged() hides must exist by now.
    kindChanged();
    // The height is taken after kindChanged(), so that it fits the rows left visible for this
    // kind.
    resize(480, sizeHint().height());
}

// Hiding or disabling a field does not clear it: switching from DingTalk to WeCom and back brings
// the typed secret back.
void ChannelDialog::kindChanged() {
    const auto kind = ChannelKind(m_kind->currentData().toInt());
    m_address->setEnabled(kind != ChannelKind::Desktop);
    // The example is the kind's own; a desktop notification has no address at all.
    m_address->setPlaceholderText(AddressExample(kind));
    // Among these kinds just the DingTalk robot has a signing secret, and channelInFields()
    // applies the same rule.
    const bool signing = kind == ChannelKind::DingTalk;
    m_secret->setVisible(signing);
    m_secretLabel->setVisible(signing);
    // The desktop's notifications speak the desktop's language.
    m_language->setVisible(kind != ChannelKind::Desktop);
    m_languageLabel->setVisible(kind != ChannelKind::Desktop);
}

// Builds the setting from the fields and returns it, or the reason why it cannot be used. What the
// kind does not use keeps its default, even if text remains in a hidden field: a secret typed for
// DingTalk is left out once the kind is WeCom, and a desktop notification gets no address, secret
// or language.
Result<ChannelSetting> ChannelDialog::channelInFields() const {
    ChannelSetting setting;
    // A reference into setting, so filling channel fills the setting that is checked and returned.
    Channel &channel = setting.channel;
    channel.id = m_id;
    channel.label = m_label->text().trimmed();
    channel.kind = ChannelKind(m_kind->currentData().toInt());
    setting.group = m_group->currentData().toString();
    setting.sellers = SellerList(m_sellers->text());
    if (channel.kind != ChannelKind::Desktop) {
        channel.language = Language(m_language->currentData().toInt());
        channel.address = m_address->text().trimmed();
        if (channel.kind == ChannelKind::DingTalk)
            channel.signingSecret = m_secret->text().trimmed();
    }
    if (Done usable = ChannelProblem(setting); !usable)
        return usable.failure();
    return setting;
}

// Tests what is typed now, before anything is stored. Fields that fail the check show their
// reason, and nothing is sent.
void ChannelDialog::sendTest() {
    const Result<ChannelSetting> setting = channelInFields();
    if (!setting) {
        m_answer->setText(u"<span style=\"color:#c00000\">%1</span>"_s.arg(setting.reason().toHtmlEscaped()));
        return;
    }
    // Noted before sending, so that an answer arriving during the call is matched. It is the
    // trimmed label the channel is sent with, not the raw text of the field: “ Sales ” waits for
    // “Sales”.
    m_testing = setting->channel.label;
    // Stays disabled until the answer arrives, so one test at a time runs from this dialog.
    m_test->setEnabled(false);
    m_answer->setText(QCoreApplication::translate("ChannelDialog", "Sending a test message…"));
    m_dispatcher.sendTest(setting->channel);
}

// The label's text as it stands, with the colour markup when it is an error.
QString ChannelDialog::answer() const {
    return m_answer->text();
}

// Keeps the dialog open, with the reason shown, until the fields make a usable channel. The
// setting is not handed over here; the caller calls channelInFields() once the dialog is accepted.
void ChannelDialog::accept() {
    const Result<ChannelSetting> setting = channelInFields();
    if (!setting) {
        m_answer->setText(u"<span style=\"color:#c00000\">%1</span>"_s.arg(setting.reason().toHtmlEscaped()));
        return;
    }
    QDialog::accept();
}

} // namespace shoprank
