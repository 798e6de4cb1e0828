// The table of results as comma-separated values: each cell as a spreadsheet must read it, the
// rows of a folder of match records, and `vexlo-cup --export-csv` with its exit statuses.
#include "app/csv_export.h"
#include "common/match_table.h"
#include "console/match_record_reader.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

using namespace test_support;

namespace {

// The UTF-8 byte order mark, which lets a spreadsheet take the file as UTF-8, so that the Korean
// names come out right. The expected tables are compared byte for byte, so it has to stand in
// front of the header.
const QByteArray byte_order_mark = "\xEF\xBB\xBF";
// Twelve columns, so an expected row has eleven commas outside quotes, even where cells are empty.
// Rows end in CR LF, as the header does. A change of column order here has to be carried into the
// row texts written out below.
const QByteArray header =
    "match_id,field,started,ended,team1,team2,score1,score2,result,goals,undone,status\r\n";

// The offset is fixed at 3600 seconds, so these times are written with +01:00 whatever the time
// zone of the machine running the test.
QDateTime at(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 5, 9), QTime(hour, minute, second), Qt::OffsetFromUTC, 3600);
}

// A played match with its names, to vary one cell at a time.
MatchRow named_row(const QString &team1, const QString &team2) {
    MatchRow row;
    row.match_id = QStringLiteral("A-20260509T090001Z-0000000a");
    row.field = QStringLiteral("A");
    row.started = at(10, 0, 1);
    row.ended = at(10, 5, 1);
    row.names = {team1, team2};
    row.scores = {2, 1};
    // Matches the 2:1 score. The undone count is left at its default, which the expected rows show
    // as 0.
    row.goals = 3;
    row.status = MatchStatus::complete;
    return row;
}

// One record of the fixture folder, each line as the record writes it.
void write_record(const QString &folder, const char *name, const QByteArray &lines) {
    write_file(folder + QLatin1Char('/') + QLatin1String(name), lines);
}

// Matches of every kind, as their records lie in a folder, and the table they make.
struct RecordFolder {
    // Deletes the folder and its records when it is destroyed, so a RecordFolder has to outlive
    // whatever reads from its path.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }

    // The records are raw strings: the backslashes in them reach the file as JSON escapes, and a
    // plain closing bracket, as in the HYPERLINK name, does not end the text; only the bracket
    // followed by rec and a quote does. The file names sort by time, which is the order of the
    // rows in table() and of the messages in notes().
    RecordFolder() {
        // Played out, a Korean name; a goal undone and counted again.
        write_record(
            path(), "2026-05-09T09-00-01Z.jsonl",
            R"rec({"event":"start","field":"Field A","left":300,"match_id":"Field A-20260509T090001Z-1a2b3c4d","team1":0,"team1_name":"번개 로봇","team2":0,"team2_name":"Owls","time":"2026-05-09T10:00:01.250+01:00"}
{"event":"kickoff","left":298,"team1":0,"team2":0,"time":"2026-05-09T10:00:03.000+01:00"}
{"event":"goal","left":280,"team":1,"team1":1,"team2":0,"time":"2026-05-09T10:00:21.000+01:00"}
{"event":"undo","left":275,"team":1,"team1":0,"team2":0,"time":"2026-05-09T10:00:26.000+01:00","undid":"goal"}
{"event":"goal","left":250,"team":2,"team1":0,"team2":1,"time":"2026-05-09T10:00:51.000+01:00"}
{"event":"score","left":200,"team":1,"team1":1,"team2":1,"time":"2026-05-09T10:01:41.000+01:00"}
{"event":"end","left":0,"result":"draw","team1":1,"team2":1,"time":"2026-05-09T10:05:01.262+01:00"}
)rec");
        // Reset, renamed on the way: the last names count; a name a spreadsheet would run.
        write_record(
            path(), "2026-05-09T09-10-00Z.jsonl",
            R"rec({"event":"start","field":"Field A","left":120,"match_id":"Field A-20260509T091000Z-00ff00ff","team1":0,"team1_name":"","team2":0,"team2_name":"","time":"2026-05-09T10:10:00.000+01:00"}
{"event":"goal","left":100,"team":2,"team1":0,"team2":1,"time":"2026-05-09T10:10:20.000+01:00"}
{"event":"names","left":90,"team1":0,"team1_name":"=HYPERLINK(\"x\")","team2":1,"team2_name":"Hawks, \"the\"","time":"2026-05-09T10:10:30.000+01:00"}
{"event":"reset","left":80,"team1":0,"team2":1,"time":"2026-05-09T10:10:40.000+01:00"}
)rec");
        // Left unfinished, two goals undone; a line damaged in the middle and the last torn.
        write_record(
            path(), "2026-05-09T09-20-00Z.jsonl",
            R"rec({"event":"start","field":"","left":300,"match_id":"20260509T092000Z-deadbeef","team1":0,"team1_name":"-1","team2":0,"team2_name":"@home","time":"2026-05-09T10:20:00.000+01:00"}
{"event":"goal","left":290,"team":1,"team1":1,"team2":0,"time":"2026-05-09T10:20:10.000+01:00"}
{"event":"goal","left":280,"team":1,"team1":2,"team2":0,"time":"2026-05-09T10:20:20.000+01:00"}
{"event":"goal","left":270,"team":2,"team1":2,"team2":1,"time":"2026-05-09T10:20:30.000+01:00"}
this is no line of a record
{"event":"undo","left":265,"team":2,"team1":2,"team2":0,"time":"2026-05-09T10:20:35.000+01:00","undid":"goal"}
{"event":"undo","left":264,"team":1,"team1":1,"team2":0,"time":"2026-05-09T10:20:36.000+01:00","undid":"goal"}
{"event":"clock","left":263,"team1":1,"team2":0,"time":"2026-05-09T10:20:37.000+01:00"}
{"event":"clock","left":262,"te)rec");
        // Written by a program that gave no ids, fields or names.
        write_record(
            path(), "2026-05-09T09-30-00Z.jsonl",
            R"rec({"event":"start","left":60,"team1":0,"team2":0,"time":"2026-05-09T10:30:00.000+01:00"}
{"event":"goal","left":50,"team":2,"team1":0,"team2":1,"time":"2026-05-09T10:30:10.000+01:00"}
{"event":"end","left":0,"result":"team2","team1":0,"team2":1,"time":"2026-05-09T10:31:00.000+01:00"}
)rec");
        // Corrected after the end, twice by a triangle and by an undo, each correction with a
        // new end; the last correction's end was never written (a full disk): the last end is
        // the result, the goals and undos count every line.
        write_record(
            path(), "2026-05-09T09-35-00Z.jsonl",
            R"rec({"event":"start","field":"Field A","left":60,"match_id":"Field A-20260509T093500Z-0c0c0c0c","team1":0,"team1_name":"Tigers","team2":0,"team2_name":"Owls","time":"2026-05-09T10:35:00.000+01:00"}
{"event":"goal","left":50,"team":1,"team1":1,"team2":0,"time":"2026-05-09T10:35:10.000+01:00"}
{"event":"goal","left":40,"team":1,"team1":2,"team2":0,"time":"2026-05-09T10:35:20.000+01:00"}
{"event":"end","left":0,"result":"team1","team1":2,"team2":0,"time":"2026-05-09T10:36:00.000+01:00"}
{"event":"score","left":0,"team":1,"team1":1,"team2":0,"time":"2026-05-09T10:36:20.000+01:00"}
{"event":"end","left":0,"result":"team1","team1":1,"team2":0,"time":"2026-05-09T10:36:20.000+01:00"}
{"event":"score","left":0,"team":2,"team1":1,"team2":1,"time":"2026-05-09T10:36:40.000+01:00"}
{"event":"end","left":0,"result":"draw","team1":1,"team2":1,"time":"2026-05-09T10:36:40.000+01:00"}
{"event":"undo","left":0,"team":2,"team1":1,"team2":0,"time":"2026-05-09T10:36:50.000+01:00","undid":"score"}
{"event":"end","left":0,"result":"team1","team1":1,"team2":0,"time":"2026-05-09T10:36:50.000+01:00"}
{"event":"score","left":0,"team":1,"team1":2,"team2":0,"time":"2026-05-09T10:37:00.000+01:00"}
)rec");
        // Nothing readable in it: left out, with a note.
        write_record(path(), "2026-05-09T09-40-00Z.jsonl", QByteArray("\x00\x01garbage\n", 10));
        // Not a record's name: not looked at.
        write_record(path(), "notes.txt", "{}\n");
    }

    // Goals here are goal lines plus scores raised by hand, less undos; lowering a score takes
    // nothing off. In the first record 2 goals + 1 raise - 1 undo gives 2, with 1 undone. In the
    // last, 2 goals + 2 raises - 1 undo gives 3, while the score stays 1:0 from the last end line.
    // Fractions of a second are dropped, so 10:00:01.250 becomes 10:00:01, and a record without a
    // match_id goes by its file name without the extension.
    static QByteArray table() {
        return byte_order_mark + header +
               QStringLiteral(
                   "Field A-20260509T090001Z-1a2b3c4d,Field A,2026-05-09T10:00:01+01:00,"
                   "2026-05-09T10:05:01+01:00,번개 로봇,Owls,1,1,draw,2,1,complete\r\n"
                   "Field A-20260509T091000Z-00ff00ff,Field A,2026-05-09T10:10:00+01:00,"
                   "2026-05-09T10:10:40+01:00,\"'=HYPERLINK(\"\"x\"\")\",\"Hawks, \"\"the\"\"\","
                   "0,1,,1,0,reset\r\n"
                   "20260509T092000Z-deadbeef,,2026-05-09T10:20:00+01:00,,'-1,'@home,1,0,,1,2,"
                   "unfinished\r\n"
                   "2026-05-09T09-30-00Z,,2026-05-09T10:30:00+01:00,2026-05-09T10:31:00+01:00,,,0,"
                   "1,team2,1,0,complete\r\n"
                   "Field A-20260509T093500Z-0c0c0c0c,Field A,2026-05-09T10:35:00+01:00,"
                   "2026-05-09T10:36:50+01:00,Tigers,Owls,1,0,team1,3,1,complete\r\n")
                   .toUtf8();
    }
    // The messages carry the full path, so they are built from the temporary folder of this
    // object. Order counts: by file, then by line. The unreadable record gives two notes, one for
    // its damaged line and one for the file as a whole, while notes.txt gives none.
    QStringList notes() const {
        const QString unfinished = path() + QStringLiteral("/2026-05-09T09-20-00Z.jsonl");
        return {
            QStringLiteral("match record %1: line 5 is damaged and was left out").arg(unfinished),
            QStringLiteral("match record %1: line 9 is damaged and was left out").arg(unfinished),
            QStringLiteral("match record %1/2026-05-09T09-40-00Z.jsonl: line 1 is damaged and was "
                           "left out")
                .arg(path()),
            QStringLiteral("match record %1/2026-05-09T09-40-00Z.jsonl holds no line of a match "
                           "and was left out")
                .arg(path()),
        };
    }
};

// Skipping empty parts drops the empty piece after the last line break, so text ending in a line
// break gives no extra entry. It also means that blank lines in the output go unnoticed.
QStringList lines_of(const QByteArray &text) {
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

} // namespace

// Tests the table at three depths: rows built by hand go straight to match_table_csv, a folder of
// records goes through read_match_table first, and the finished program is run for its output,
// messages and exit status. The last two share RecordFolder, so a change to its records has to be
// matched in its table() and notes().
class MatchTableTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs
    // that test once for each row the data slot adds.
    void cells_as_a_spreadsheet_reads_them_data();
    void cells_as_a_spreadsheet_reads_them();
    void each_kind_of_match();
    void an_empty_table_is_its_header();
    void a_folder_of_records();
    void export_from_the_program();
    void export_refusals_data();
    void export_refusals();
    void export_to_output_that_fails();
};

void MatchTableTest::cells_as_a_spreadsheet_reads_them_data() {
    // The column names and types have to agree with the QFETCH lines of the test, which look them
    // up by name while the test runs.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");
    QTest::newRow("plain") << QStringLiteral("Eagles") << QStringLiteral("Eagles");
    QTest::newRow("korean") << QStringLiteral("번개") << QStringLiteral("번개");
    // A null string gives an empty cell, without quotes.
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
    // The line break inside the cell stays a bare LF within the quotes; only the ends of rows are
    // CR LF.
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("\"a\rb\"");
    // The leading apostrophe makes a spreadsheet take the cell as text instead of working it out.
    QTest::newRow("formula") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
    QTest::newRow("plus") << QStringLiteral("+33") << QStringLiteral("'+33");
    QTest::newRow("minus") << QStringLiteral("-2") << QStringLiteral("'-2");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    // A leading tab gets the apostrophe too, but a tab alone is no reason for quotes around the
    // cell.
    QTest::newRow("tab first") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
    // Both rules meet here, and their order shows: the apostrophe goes in first and the quotes go
    // round the result. The other way round, it would stand outside the quotes and the comma would
    // split the cell.
    QTest::newRow("formula with a comma")
        << QStringLiteral("=A1,B1") << QStringLiteral("\"'=A1,B1\"");
    // Only the first character makes a formula.
    QTest::newRow("equals later") << QStringLiteral("a=b") << QStringLiteral("a=b");
    // An apostrophe that is already there is neither doubled nor quoted.
    QTest::newRow("apostrophe first") << QStringLiteral("'quoted") << QStringLiteral("'quoted");
}

void MatchTableTest::cells_as_a_spreadsheet_reads_them() {
    QFETCH(QString, name);
    QFETCH(QString, cell);
    // The same rules for every text cell: the id, the field and both names.
    MatchRow row = named_row(name, name);
    // Overwrites the usual id, so the awkward text goes through this column as well.
    row.match_id = name;
    row.field = name;
    const QByteArray expected =
        byte_order_mark + header +
        QStringLiteral("%1,%1,2026-05-09T10:00:01+01:00,2026-05-09T10:05:01+"
                       "01:00,%1,%1,2,1,team1,3,0,complete\r\n")
            .arg(cell)
            .toUtf8();
    // The one arg() call fills all four places marked %1 with the same cell, so a rule missed in
    // any of the four columns fails the row.
    QCOMPARE(match_table_csv({row}), expected);
}

void MatchTableTest::each_kind_of_match() {
    MatchRow reset = named_row(QStringLiteral("A"), QStringLiteral("B"));
    reset.status = MatchStatus::reset;
    // The writer puts out both counts as they are given: goals stays 3 beside 2 undone, with no
    // subtraction at this stage.
    reset.undone = 2;
    MatchRow unfinished = named_row(QStringLiteral("A"), QStringLiteral("B"));
    unfinished.status = MatchStatus::unfinished;
    // A null time becomes an empty cell, seen as the two commas after the start time in the
    // expected row.
    unfinished.ended = QDateTime();
    // This start lies months before the others, yet the row is expected second: the writer keeps
    // the order it is given and does not sort.
    unfinished.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    MatchRow lost = named_row(QStringLiteral("A"), QStringLiteral("B"));
    // The goals count is still 3 from named_row, which does not add up to 0:10. The result is
    // drawn from the scores alone, so the row reads team2.
    lost.scores = {0, 10};
    MatchRow drawn = named_row(QStringLiteral("A"), QStringLiteral("B"));
    drawn.scores = {4, 4};
    const QByteArray csv = match_table_csv({reset, unfinished, lost, drawn});
    // The result only where the time ran out; no end while unfinished; universal time as Z.
    QCOMPARE(csv, byte_order_mark + header +
                      "A-20260509T090001Z-0000000a,A,2026-05-09T10:00:01+01:00,2026-05-09T10:05:01+"
                      "01:00,A,B,2,1,,3,2,reset\r\n"
                      "A-20260509T090001Z-0000000a,A,2026-01-02T03:04:05Z,,A,B,2,1,,3,0,"
                      "unfinished\r\n"
                      "A-20260509T090001Z-0000000a,A,2026-05-09T10:00:01+01:00,2026-05-09T10:05:01+"
                      "01:00,A,B,0,10,team2,3,0,complete\r\n"
                      "A-20260509T090001Z-0000000a,A,2026-05-09T10:00:01+01:00,2026-05-09T10:05:01+"
                      "01:00,A,B,4,4,draw,3,0,complete\r\n");
}

// With no rows the table is still a valid file with named columns, not empty output.
void MatchTableTest::an_empty_table_is_its_header() {
    QCOMPARE(match_table_csv({}), byte_order_mark + header);
}

void MatchTableTest::a_folder_of_records() {
    const RecordFolder folder;
    const MatchTableReading reading = read_match_table(folder.path());
    QCOMPARE(reading.notes, folder.notes());
    // Six .jsonl files give five rows, as the unreadable one is left out. The cast is there
    // because QCOMPARE wants the same type on both sides.
    QCOMPARE(reading.rows.size(), std::size_t(5));
    QCOMPARE(match_table_csv(reading.rows), RecordFolder::table());
}

void MatchTableTest::export_from_the_program() {
    const RecordFolder folder;
    const QTemporaryDir work;
    ProgramRun run = run_program(work.path(), 30000, program_environment(),
                                 {QStringLiteral("--export-csv"), folder.path()});
    QVERIFY(run.finished);
    // Damaged records do not make the export fail: the status stays 0, the notes go to standard
    // error, and standard output holds the table alone, fit to be sent to a file.
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, RecordFolder::table());
    QStringList told;
    for (const QString &note : folder.notes()) {
        told.append(QStringLiteral("vexlo-cup: ") + note);
    }
    QCOMPARE(lines_of(run.err), told);

    // With no folder named: the user's own records, here none yet.
    QProcessEnvironment environment = program_environment();
    // An empty data folder of its own keeps the records of whoever runs the test out of the
    // result.
    const QTemporaryDir data_home;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data_home.path());
    run = run_program(work.path(), 30000, environment, {QStringLiteral("--export-csv")});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, byte_order_mark + header);
    // The user's own folder not being there yet is no error and draws no message, unlike a missing
    // folder named on the command line, which export_refusals expects to end with status 1.
    QCOMPARE(run.err, QByteArray());
    // And once a match was recorded there, it.
    const QString records = data_home.path() + QStringLiteral("/vexlo-cup/matches");
    // QFile::copy makes no folders, so the whole path has to exist before the copy.
    QVERIFY(QDir().mkpath(records));
    // The copy keeps its file name because this record has no match_id, and the name is what the
    // first cell is made from.
    QVERIFY(QFile::copy(folder.path() + QStringLiteral("/2026-05-09T09-30-00Z.jsonl"),
                        records + QStringLiteral("/2026-05-09T09-30-00Z.jsonl")));
    run = run_program(work.path(), 30000, environment, {QStringLiteral("--export-csv")});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, byte_order_mark + header +
                          "2026-05-09T09-30-00Z,,2026-05-09T10:30:00+01:00,2026-05-09T10:31:00+01:"
                          "00,,,0,1,team2,1,0,complete\r\n");
}

// The @ stands for the temporary folder, which is only created once the test itself runs;
// export_refusals puts the real path in, both in the arguments and in the expected message.
void MatchTableTest::export_refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    QTest::newRow("no such folder") << QStringList{QStringLiteral("@/missing")} << 1
                                    << QStringLiteral("vexlo-cup: @/missing does not exist");
    QTest::newRow("a file") << QStringList{QStringLiteral("@/file.jsonl")} << 1
                            << QStringLiteral("vexlo-cup: @/file.jsonl cannot be read as a folder "
                                              "of match records");
    // Status 2 marks a wrongly given command, against 1 for a folder that cannot be used. The
    // arguments are counted as they stand, so the same folder twice is still two.
    QTest::newRow("two folders") << QStringList{QStringLiteral("@"), QStringLiteral("@")} << 2
                                 << QStringLiteral("vexlo-cup: --export-csv takes one folder of "
                                                   "match records at most, not 2");
}

void MatchTableTest::export_refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, told);
    const QTemporaryDir dir;
    write_file(dir.filePath(QStringLiteral("file.jsonl")), "{}\n");
    QStringList given{QStringLiteral("--export-csv")};
    for (const QString &argument : arguments) {
        // replace() changes the string it is called on, so it works on a copy of the const
        // argument.
        given.append(QString(argument).replace(QLatin1Char('@'), dir.path()));
    }
    const ProgramRun run = run_program(dir.path(), 30000, program_environment(), given);
    QVERIFY(run.finished);
    QCOMPARE(run.exit_code, status);
    // A refusal leaves standard output quite empty, without even the byte order mark or the
    // header, so it cannot be mistaken for a table with no matches.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(lines_of(run.err), QStringList{QString(told).replace(QLatin1Char('@'), dir.path())});
}

void MatchTableTest::export_to_output_that_fails() {
    const RecordFolder folder;
    // A stream with nowhere to write, as a full disk or a closed pipe leaves standard output.
    std::ostream nowhere(nullptr);
    // Calling export_csv directly, not through the program, lets the test hand it the failing
    // stream. A stream without a buffer is in a bad state from the start, so whatever is written
    // to it fails.
    std::ostringstream err;
    QCOMPARE(export_csv({folder.path()}, nowhere, err), 1);
    // Only the end is compared, as notes on the folder's damaged records may come before this
    // message.
    QVERIFY2(QString::fromStdString(err.str()).endsWith(
                 QStringLiteral("vexlo-cup: the table could not be written to standard "
                                "output\n")),
             err.str().c_str());
}

// The guiless main sets up no graphical application, so this test needs no display. The moc file
// has to be included because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(MatchTableTest)
#include "test_match_table.moc"
