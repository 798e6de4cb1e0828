/*
 * Builds the topic names of the tournament and takes them apart again. Both directions share one
 * prefix and one table of kinds, so they cannot drift apart. field_name_problem finds the names
 * that would break this scheme.
 */
#include "tournament/tournament_topics.h"

#include <QStringList>

namespace tournament_topics {

namespace {

const QString field_prefix = QStringLiteral("vexlo/v1/field/");

struct KindName {
    Kind kind;
    const char *name;
};

// A new kind needs a row here: without one field_topic gives an empty string and parse_field_topic
// does not know the word.
const KindName kind_names[] = {
    {Kind::state, "state"},
    {Kind::event, "event"},
    {Kind::result, "result"},
    {Kind::online, "online"},
};

} // namespace

QString field_name_problem(const QString &name) {
    if (name.isEmpty()) {
        return QStringLiteral("the field name is empty");
    }
    if (name.size() > longest_field_name) {
        return QStringLiteral("the field name is longer than %1 characters")
            .arg(longest_field_name);
    }
    if (name.trimmed() != name) {
        return QStringLiteral("the field name begins or ends with a blank");
    }
    for (const QChar c : name) {
        // A slash would split the name into two levels, and the other two are wildcards in MQTT
        // subscriptions.
        if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#')) {
            return QStringLiteral("the field name holds '%1', which a topic cannot carry in a "
                                  "name")
                .arg(c);
        }
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("the field name holds a control character");
        }
    }
    return QString();
}

// The name is put in unchecked; it should have passed field_name_problem first.
QString field_topic(const QString &field, Kind kind) {
    for (const KindName &known : kind_names) {
        if (known.kind == kind) {
            return field_prefix + field + QLatin1Char('/') + QLatin1String(known.name);
        }
    }
    return QString();
}

QString ack_topic(const QString &field) {
    return QStringLiteral("vexlo/v1/central/ack/") + field;
}

std::optional<FieldTopic> parse_field_topic(const QString &topic) {
    if (!topic.startsWith(field_prefix)) {
        return std::nullopt;
    }
    const QStringList levels = topic.mid(field_prefix.size()).split(QLatin1Char('/'));
    // Exactly a name and a kind may follow the prefix: "Field A/state" passes, "Field A/state/x"
    // has three levels and does not.
    if (levels.size() != 2 || levels[0].isEmpty()) {
        return std::nullopt;
    }
    for (const KindName &known : kind_names) {
        if (levels[1] == QLatin1String(known.name)) {
            return FieldTopic{levels[0], known.kind};
        }
    }
    return std::nullopt;
}

} // namespace tournament_topics
