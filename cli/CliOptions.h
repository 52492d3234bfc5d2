#pragma once

#include "format/SafeText.h"
#include "search/SearchAddress.h"

#include <QString>
#include <QStringList>

#include <string>
#include <variant>

namespace shoprank {

struct CliOptions {
    bool popular = false;
    std::string host = std::string(kSearchHost);
    int pages = 0; // 0: every page
    OutputFormat format = OutputFormat::Table;
    QString historyFile;
    QString seller;
    QString keyword;
    bool help = false;
    bool version = false;
};

inline constexpr const char *kCliUsage =
    "usage: shoprank-cli [--popular] [--host HOST[:PORT]] [--pages N] [--format table|csv|json]\n"
    "                    [--history FILE] --seller NICK KEYWORD\n"
    "       shoprank-cli --help | --version\n"
    "\n"
    "Fetches every result page of KEYWORD from the marketplace, prints every item with its rank, and tells\n"
    "where the shop NICK stands.\n"
    "\n"
    "  --seller NICK     the shop's nick, exactly as the marketplace writes it\n"
    "  --popular         search the popular-items ordering (人气宝贝)\n"
    "  --host HOST:PORT  the marketplace's search host (default s.taobao.com)\n"
    "  --pages N         stop after N pages (default: all)\n"
    "  --format F        table (default), csv or json, written to standard output in UTF-8\n"
    "  --history FILE    add each rank found to FILE, in the window's history format (GBK); without it,\n"
    "                    to history.txt in the window's data folder: beside the program when a file can be\n"
    "                    made there, else ~/.local/share/ShopRank\n"
    "  --version         print the program's version\n"
    "  --help, -h        print this text\n"
    "\n"
    "Exit status: 0 the shop was found, 1 it was not, 2 bad arguments, 3 a page could not be fetched or\n"
    "was no result page.\n";

// Reads the arguments after the program name; a message for the user when they are not usable.
std::variant<CliOptions, QString> ParseCliArguments(const QStringList &arguments);

// A host name or IPv4 address with an optional port: nothing that could change the rest of an address.
bool IsHostAndPort(const QString &text);

} // namespace shoprank
