// SPDX-License-Identifier: GPL-3.0-or-later
// Another program sending to the same robot: delivers one digest and says what became of it.
// Usage: notify_probe STATE_FOLDER ADDRESS CA_FILE KEYWORD PER_MINUTE
// Exit status: 0 sent, 3 kept, 2 bad usage.

#include "notify/AlertDelivery.h"

#include <QCoreApplication>

#include <cstdio>

using namespace shoprank;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6)
        return 2;
    Channel robot;
    robot.id = QStringLiteral("team");
    robot.label = QStringLiteral("运营群");
    robot.kind = ChannelKind::DingTalk;
    robot.address = args[2];
    SendSettings settings;
    settings.caFile = args[3];
    settings.perMinute = args[5].toInt();
    settings.maxRateWait = std::chrono::milliseconds(0);
    CheckOutcome moved;
    moved.keyword = args[4];
    moved.seller = QStringLiteral("小店A");
    moved.hadPrevious = true;
    moved.previousBest = 40;
    moved.best = 2;
    moved.status = CheckStatus::Found;
    const QList<DeliveryReport> reports =
        DeliverDigest({robot}, Evaluate({moved}, AlertRules{}), args[1], settings);
    if (reports.size() != 1)
        return 2;
    std::printf("%s\n", reports[0].line.toUtf8().constData());
    return reports[0].outcome == DeliveryReport::Outcome::Sent ? 0 : 3;
}
