// The central table without a broker: what each field's message does to it, the warning of
// two programs under one field name, results taken once and acknowledged, kept across a
// restart, and outside input that changes nothing.
#include "tests/support/memory_use.h"
#include "tests/support/test_support.h"
#include "tournament/central_table.h"
#include "tournament/tournament_payloads.h"
#include "tournament/tournament_topics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace test_support;
using tournament_topics::Kind;

namespace {

QString topic(const QString &field, Kind kind) {
    return tournament_topics::field_topic(field, kind);
}

QByteArray state_of_run(const QString &run, int team1, int team2) {
    return QJsonDocument(QJsonObject{
                             {"v", 1},
                             {"phase", "playing"},
                             {"left", 125},
                             {"running", true},
                             {"scorer", 1},
                             {"camera", "live"},
                             {"teams", QJsonArray{QJsonObject{{"score", team1}, {"name", "Tigers"}},
                                                  QJsonObject{{"score", team2}, {"name", ""}}}},
                             {"run", run},
                         })
        .toJson(QJsonDocument::Compact);
}

MatchRow a_result(const QString &id) {
    MatchRow result;
    result.match_id = id;
    result.field = QStringLiteral("A");
    result.started = QDateTime::fromString("2026-05-09T10:00:01.250+01:00", Qt::ISODateWithMs);
    result.ended = result.started.addSecs(300);
    result.names = {QStringLiteral("Tigers"), QString()};
    result.scores = {2, 1};
    result.goals = 3;
    result.status = MatchStatus::complete;
    return result;
}

} // namespace

class CentralTableTest : public QObject {
    Q_OBJECT
private slots:
    void presence_and_rivals_data();
    void presence_and_rivals();
    void a_state_shows_on_its_card();
    void results_are_taken_once_and_acknowledged();
    void results_are_kept_across_a_restart();
    void a_huge_archive_is_read_a_line_at_a_time();
    void a_corrected_result_replaces_the_first_data();
    void a_corrected_result_replaces_the_first();
    void outside_input_changes_nothing_data();
    void outside_input_changes_nothing();
};

void CentralTableTest::presence_and_rivals_data() {
    // Each step: "on R" or "off R" for a presence, "state R" for a state of run R.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("claimed_twice");
    QTest::newRow("online") << QStringList{"on r1"} << true << false;
    QTest::newRow("goodbye") << QStringList{"on r1", "off r1"} << false << false;
    QTest::newRow("restarted") << QStringList{"on r1", "off r1", "on r2", "state r2"} << true
                               << false;
    QTest::newRow("same run again") << QStringList{"on r1", "on r1", "state r1"} << true << false;
    QTest::newRow("two at once") << QStringList{"on r1", "on r2"} << true << true;
    QTest::newRow("the earlier one goes")
        << QStringList{"on r1", "on r2", "off r1"} << true << false;
    QTest::newRow("the later one goes") << QStringList{"on r1", "on r2", "off r2"} << true << false;
    QTest::newRow("both go") << QStringList{"on r1", "on r2", "off r2", "off r1"} << false << false;
    QTest::newRow("another run's state while online")
        << QStringList{"on r1", "state r2"} << true << true;
    QTest::newRow("an old run's state while offline")
        << QStringList{"state r1", "on r2"} << true << false;
}

void CentralTableTest::presence_and_rivals() {
    QFETCH(QStringList, steps);
    QFETCH(bool, online);
    QFETCH(bool, claimed_twice);
    QTemporaryDir dir;
    CentralTable table(dir.filePath(QStringLiteral("results.jsonl")));
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const CentralTable::Taken taken =
            words[0] == QLatin1String("state")
                ? table.take(topic("A", Kind::state), state_of_run(words[1], 1, 0))
                : table.take(topic("A", Kind::online),
                             presence_payload({words[0] == QLatin1String("on"), words[1]}));
        QVERIFY(taken.changed);
        QVERIFY(taken.acknowledge_field.isEmpty());
    }
    const FieldCard card = table.fields().cards().value(QStringLiteral("A"));
    QCOMPARE(card.online, online);
    QCOMPARE(card.claimed_twice(), claimed_twice);
}

void CentralTableTest::a_state_shows_on_its_card() {
    QTemporaryDir dir;
    CentralTable table(dir.filePath(QStringLiteral("results.jsonl")));
    QVERIFY(
        table.take(topic(QStringLiteral("경기장"), Kind::state), state_of_run("r", 3, 2)).changed);
    const FieldCard card = table.fields().cards().value(QStringLiteral("경기장"));
    QVERIFY(card.has_state);
    QCOMPARE(card.view.phase, BoardPhase::playing);
    QCOMPARE(card.view.seconds_left, 125);
    QCOMPARE(card.view.scores, (std::array<int, 2>{3, 2}));
    QCOMPARE(card.view.names[0], QStringLiteral("Tigers"));
    // Events are the record's lines: the card follows the state alone.
    QVERIFY(
        !table.take(topic(QStringLiteral("경기장"), Kind::event), "{\"event\":\"goal\"}").changed);
    const QJsonObject shown = table.json().value("fields").toArray().at(0).toObject();
    QCOMPARE(shown.value("name").toString(), QStringLiteral("경기장"));
    QCOMPARE(shown.value("scores").toArray(), (QJsonArray{3, 2}));
}

void CentralTableTest::results_are_taken_once_and_acknowledged() {
    QTemporaryDir dir;
    CentralTable table(dir.filePath(QStringLiteral("results.jsonl")));
    const QByteArray payload = result_payload(a_result(QStringLiteral("A-1")));
    CentralTable::Taken taken = table.take(topic("A", Kind::result), payload);
    QVERIFY(taken.changed);
    QCOMPARE(taken.acknowledge_field, QStringLiteral("A"));
    QCOMPARE(taken.match_id, QStringLiteral("A-1"));
    QCOMPARE(taken.ended, a_result(QStringLiteral("A-1")).ended);
    // Sent again, because the acknowledgement was lost: acknowledged again, listed once.
    taken = table.take(topic("A", Kind::result), payload);
    QVERIFY(!taken.changed);
    QCOMPARE(taken.match_id, QStringLiteral("A-1"));
    QCOMPARE(int(table.results().size()), 1);
    // The field is the topic's, whatever the payload says.
    taken = table.take(topic("B", Kind::result), result_payload(a_result(QStringLiteral("B-1"))));
    QCOMPARE(taken.acknowledge_field, QStringLiteral("B"));
    QCOMPARE(table.results().back().field, QStringLiteral("B"));
    QCOMPARE(int(table.results().size()), 2);
}

void CentralTableTest::results_are_kept_across_a_restart() {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("tournament/results.jsonl"));
    {
        CentralTable table(archive);
        table.take(topic("A", Kind::result), result_payload(a_result(QStringLiteral("A-1"))));
        table.take(topic("A", Kind::result), result_payload(a_result(QStringLiteral("A-2"))));
    }
    // A write cut short by a crash, after the two.
    QFile file(archive);
    QVERIFY(file.open(QIODevice::Append));
    file.write("{\"match_id\":\"A-");
    file.close();
    {
        CentralTable table(archive);
        QCOMPARE(int(table.results().size()), 2);
        QCOMPARE(result_payload(table.results()[0]), result_payload(a_result("A-1")));
        // Already kept: acknowledged, not taken again.
        const CentralTable::Taken again =
            table.take(topic("A", Kind::result), result_payload(a_result(QStringLiteral("A-2"))));
        QVERIFY(!again.changed);
        QCOMPARE(again.match_id, QStringLiteral("A-2"));
        QVERIFY(table.take(topic("A", Kind::result), result_payload(a_result("A-3"))).changed);
    }
    CentralTable table(archive);
    QCOMPARE(int(table.results().size()), 3);
    QCOMPARE(table.results().back().match_id, QStringLiteral("A-3"));
}

void CentralTableTest::a_huge_archive_is_read_a_line_at_a_time() {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("results.jsonl"));
    QByteArray padded = result_payload(a_result(QStringLiteral("A-2")));
    padded += QByteArray(CentralTable::largest_payload - padded.size(), ' ');
    {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(result_payload(a_result(QStringLiteral("A-1"))) + '\n');
        // As long as a field's message may be: read.
        file.write(padded + '\n');
        // One byte longer: left out, and the next line read.
        file.write(QByteArray(CentralTable::largest_payload + 1, 'x') + '\n');
        file.write(result_payload(a_result(QStringLiteral("A-3"))) + '\n');
        // Then zeros, no line end, up to a megabyte short of the largest archive there can
        // be, stored sparse.
        QVERIFY(file.resize(qint64(CentralTable::most_results) * CentralTable::largest_payload -
                            1024 * 1024));
    }
    std::unique_ptr<CentralTable> table;
    const qint64 rise = peak_memory_rise([&] { table = std::make_unique<CentralTable>(archive); });
    QVERIFY2(rise >= 0 && rise < 32 * 1024 * 1024, qPrintable(QString::number(rise)));
    QVERIFY2(table->archive_error().isEmpty(), qPrintable(table->archive_error()));
    QCOMPARE(int(table->results().size()), 3);
    QCOMPARE(table->results()[1].match_id, QStringLiteral("A-2"));
    QCOMPARE(table->results()[2].match_id, QStringLiteral("A-3"));
    // A new result goes on a line of its own after the zeros, and is read back.
    QVERIFY(table->take(topic("A", Kind::result), result_payload(a_result("A-4"))).changed);
    table.reset();
    const CentralTable again(archive);
    QCOMPARE(int(again.results().size()), 4);
    QCOMPARE(again.results().back().match_id, QStringLiteral("A-4"));
}

void CentralTableTest::a_corrected_result_replaces_the_first_data() {
    // Each result of match A-1 sent, in the order it comes: "SECONDS SCORE [FIELD]", its end
    // SECONDS after the first's, team 1's score and the field that sends it (A if none).
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QList<bool>>("changed");
    QTest::addColumn<int>("score1"); // of the result listed at last
    QTest::newRow("a correction replaces it")
        << QStringList{"0 2", "20 1"} << QList<bool>{true, true} << 1;
    QTest::newRow("two corrections")
        << QStringList{"0 2", "20 1", "40 0"} << QList<bool>{true, true, true} << 0;
    QTest::newRow("the first sent again after it")
        << QStringList{"0 2", "20 1", "0 2"} << QList<bool>{true, true, false} << 1;
    QTest::newRow("the correction sent again")
        << QStringList{"0 2", "20 1", "20 1"} << QList<bool>{true, true, false} << 1;
    QTest::newRow("an earlier end comes late")
        << QStringList{"20 1", "0 2"} << QList<bool>{true, false} << 1;
    QTest::newRow("one end: the later to come")
        << QStringList{"0 2", "0 1"} << QList<bool>{true, true} << 1;
    QTest::newRow("another field's result under the id")
        << QStringList{"0 2", "20 1 B"} << QList<bool>{true, false} << 2;
}

void CentralTableTest::a_corrected_result_replaces_the_first() {
    QFETCH(QStringList, sent);
    QFETCH(QList<bool>, changed);
    QFETCH(int, score1);
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("results.jsonl"));
    {
        CentralTable table(archive);
        QVERIFY(table.take(topic("A", Kind::result), result_payload(a_result("A-0"))).changed);
        for (int i = 0; i < sent.size(); ++i) {
            const QStringList words = sent[i].split(QLatin1Char(' '));
            MatchRow result = a_result(QStringLiteral("A-1"));
            result.ended = result.ended.addSecs(words[0].toInt());
            result.scores[0] = words[1].toInt();
            const QString field = words.value(2, QStringLiteral("A"));
            const CentralTable::Taken taken =
                table.take(topic(field, Kind::result), result_payload(result));
            QCOMPARE(taken.changed, changed[i]);
            // Every one acknowledged, so that the field stops sending it.
            QCOMPARE(taken.acknowledge_field, field);
            QCOMPARE(taken.match_id, QStringLiteral("A-1"));
            // Naming the end of the result it lists, not of the one that came: a field that
            // corrected the match since keeps its correction until that is acknowledged.
            QCOMPARE(taken.ended, table.results()[1].ended);
        }
        // Listed once, in the place of its first result.
        QCOMPARE(int(table.results().size()), 2);
        QCOMPARE(table.results()[1].match_id, QStringLiteral("A-1"));
        QCOMPARE(table.results()[1].scores[0], score1);
    }
    // Only appended to: a line for the other match and for each result taken.
    const int kept = 1 + int(std::count(changed.begin(), changed.end(), true));
    QCOMPARE(int(read_file(archive).count('\n')), kept);
    // Read back after a restart: the last result of the match is the one listed.
    CentralTable table(archive);
    QCOMPARE(int(table.results().size()), 2);
    QCOMPARE(table.results()[0].match_id, QStringLiteral("A-0"));
    QCOMPARE(table.results()[1].match_id, QStringLiteral("A-1"));
    QCOMPARE(table.results()[1].scores[0], score1);
}

void CentralTableTest::outside_input_changes_nothing_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("a state that is not JSON") << topic("A", Kind::state) << QByteArray("{");
    QTest::newRow("a state of an unknown phase")
        << topic("A", Kind::state)
        << QByteArray(R"({"phase":"halftime","teams":[{"score":1},{"score":0}]})");
    QTest::newRow("a state of one team")
        << topic("A", Kind::state) << QByteArray(R"({"phase":"idle","teams":[{"score":1}]})");
    QTest::newRow("a bare online") << topic("A", Kind::online) << QByteArray("online");
    QTest::newRow("a result without its id")
        << topic("A", Kind::result) << QByteArray(R"({"score1":1,"score2":0})");
    QTest::newRow("a field with a blank at the end")
        << topic("A ", Kind::online) << presence_payload({true, "r"});
    QTest::newRow("not a field's topic")
        << QStringLiteral("vexlo/v1/central/online") << presence_payload({true, "r"});
    QTest::newRow("far too large")
        << topic("A", Kind::state)
        << QByteArray(CentralTable::largest_payload + 1, ' ') + state_of_run("r", 1, 0);
}

void CentralTableTest::outside_input_changes_nothing() {
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    QTemporaryDir dir;
    CentralTable table(dir.filePath(QStringLiteral("results.jsonl")));
    const CentralTable::Taken taken = table.take(topic, payload);
    QVERIFY(!taken.changed);
    QVERIFY(taken.acknowledge_field.isEmpty());
    QVERIFY(table.fields().cards().isEmpty());
    QVERIFY(table.results().empty());
}

QTEST_GUILESS_MAIN(CentralTableTest)
#include "test_central_table.moc"
