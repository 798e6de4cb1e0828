#pragma once

#include <QString>

#include <optional>

// Where the fields of a tournament and its central table meet on the broker. Every field
// publishes under vexlo/v1/field/<field>/ and hears the central table's acknowledgements on
// vexlo/v1/central/ack/<field>.
namespace tournament_topics {

// The central table's subscription: every message of every field.
inline constexpr const char *all_fields = "vexlo/v1/field/+/#";
// The central table's own presence, retained: the fields send their unsent results again when
// a table comes online.
inline constexpr const char *central_online = "vexlo/v1/central/online";

// Longest field name: it stands in topics and on the results table's cards.
inline constexpr int longest_field_name = 40;

// Why `name` cannot name a field in a topic, or empty when it can: a field name is one topic
// level, so it must not be empty nor hold '/', nor the wildcards '+' and '#', which a
// publisher may not use; control characters and blanks at either end would not show.
QString field_name_problem(const QString &name);

enum class Kind { state, event, result, online };

// The topic of one kind of message of `field`, a name without a problem.
QString field_topic(const QString &field, Kind kind);
QString ack_topic(const QString &field);

struct FieldTopic {
    QString field;
    Kind kind;
};

// The field and kind of a topic under vexlo/v1/field/; nothing for any other topic.
std::optional<FieldTopic> parse_field_topic(const QString &topic);

} // namespace tournament_topics
