#pragma once

// What the whole-process probes share: their own resident memory and their command line.
#include "utils/json_text.h"

#include <QFile>
#include <QStringList>

#include <string>

namespace korvane::bench {

// Resident set size in kB, from the kernel's own accounting.
inline long long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

inline QString argumentAfter(const QStringList& arguments, const QString& flag)
{
    const qsizetype at = arguments.indexOf(flag);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// `count` questions taking the given kinds in turn, each with an id from 1 and a statement of a few
// paragraphs with markup, as long formatted statements are what a question switch pays for.
inline Json questionsOfKinds(const Json& kinds, int count)
{
    std::string statement;
    for (int paragraph = 0; paragraph < 6; ++paragraph)
        statement += "<p>Dans un r&eacute;seau d'entreprise, <b>chaque poste</b> re&ccedil;oit une adresse par DHCP; "
                     "le routeur <i>filtre</i> le trafic entre les VLAN et journalise les refus. Expliquez comment "
                     "le client obtient sa passerelle, puis ce qui change lorsque le bail expire.</p>";
    Json questions = Json::array();
    for (int i = 0; i < count; ++i) {
        Json question = kinds.at(std::size_t(i) % kinds.size());
        question["id"] = i + 1;
        question["text"] = statement;
        questions.push_back(question);
    }
    return questions;
}

} // namespace korvane::bench
