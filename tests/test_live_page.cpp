// The live page in a real browser: Debian's chromium, headless, against the real program on a
// private X server and the simulated camera, all over loopback.
#include "camera/camera_settings.h"
#include "console/match_record_reader.h"
#include "console/settings_store.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/headless_browser.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace test_support;

namespace {

// The program is given this address in all three tests, but only the match test starts a simulated
// camera there. Each test serves its page on an address of its own.
const QString camera_host = QStringLiteral("127.0.27.21");
const QString page_host = QStringLiteral("127.0.27.22");
const QString restart_page_host = QStringLiteral("127.0.27.23");
const QString names_page_host = QStringLiteral("127.0.27.24");
constexpr int match_seconds = 40;
constexpr int page_wait_ms = 5000;

QString page_address(const QString &host) {
    // The port must match the one the tests write into VEXLO_BOARD_LISTEN.
    return QStringLiteral("http://%1:8080/").arg(host);
}

// What the page shows, as one text: "team1:team2".
const QString shown_scores = QStringLiteral("document.getElementById('score1').textContent + ':' + "
                                            "document.getElementById('score2').textContent");
// An expression that yields true or false, so it serves both wait_for and evaluate.
const QString link_is_live =
    QStringLiteral("document.getElementById('link').textContent === 'live'");

// Every change of the shown scores, with the page's own clock, from now on.
const QString note_score_changes = QStringLiteral(R"(
    window.seenScores = [];
    new MutationObserver(() => window.seenScores.push({
        at: Date.now(),
        scores: document.getElementById('score1').textContent + ':' +
                document.getElementById('score2').textContent
    })).observe(document.querySelector('.teams'),
                {subtree: true, childList: true, characterData: true});
    true)");

// Saved where the developer asks for pictures, to be looked at.
void keep_screenshot(HeadlessBrowser &browser, const QString &name) {
    // Without the variable no picture is taken, and the tests run the same.
    const QString folder = qEnvironmentVariable("VEXLO_TEST_SHOTS");
    if (!folder.isEmpty()) {
        browser.screenshot(folder + QLatin1Char('/') + name);
    }
}

// One goal as the match record has it, with the scores written in the same "team1:team2" form as
// the page's, so the two compare as plain strings.
struct Goal {
    qint64 at; // milliseconds since the epoch, from the match record
    QString scores;
};

// Goes through the record files in order of name and keeps the goal events in the order written.
// The empty piece after the last line break, or a line that is not valid JSON, parses to an empty
// object and is passed over.
QList<Goal> recorded_goals(const QString &folder) {
    QList<Goal> goals;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.jsonl")})) {
        for (const QByteArray &text : read_file(file.filePath()).split('\n')) {
            const QJsonObject line = QJsonDocument::fromJson(text).object();
            if (line.value("event").toString() == QLatin1String("goal")) {
                goals.append(
                    {QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs)
                         .toMSecsSinceEpoch(),
                     QStringLiteral("%1:%2")
                         .arg(line.value("team1").toInt())
                         .arg(line.value("team2").toInt())});
            }
        }
    }
    return goals;
}

} // namespace

class LivePageTest : public QObject {
    Q_OBJECT
private slots:
    void page_follows_the_goals_of_a_match();
    void page_reconnects_after_the_program_restarts();
    void team_names_show_as_typed();
};

// Follows each goal along two paths: the program's output says which scores to expect, and the
// page's own list of changes says which were shown. The match record then gives the order and the
// time of each goal.
void LivePageTest::page_follows_the_goals_of_a_match() {
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    CameraSimulator camera({QStringLiteral("--host"), camera_host, QStringLiteral("--script"),
                            QStringLiteral("match"), QStringLiteral("--fps"),
                            QStringLiteral("50")});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    ProgramOnX program(x.display(), camera_host);
    // Set before start(), since a running process does not see later changes to its environment.
    program.set_environment(QStringLiteral("VEXLO_BOARD_LISTEN"), page_host + ":8080");
    QVERIFY(program.start());

    HeadlessBrowser browser;
    QVERIFY2(browser.open(page_address(page_host)), qPrintable(browser.error()));
    QVERIFY2(browser.wait_for(link_is_live, page_wait_ms), qPrintable(browser.error()));
    QCOMPARE(browser.evaluate(shown_scores).toString(), QStringLiteral("0:0"));
    // The observer must be in place before the match starts, or the first change could be missed.
    // The script ends in true, so a true result means that it ran to its end.
    QVERIFY(browser.evaluate(note_score_changes).toBool());

    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    op.set_clock(0, match_seconds);
    QVERIFY2(op.press_start(), op.failure());

    // Each goal the program announces shows on the page.
    static const QRegularExpression goal_line(
        QStringLiteral("Team[12] wins! score \\[ team1 : (\\d+)  team2 : (\\d+) \\]"));
    // Counts the goals that were both announced and found on the page. It lives outside the
    // lambda, so it keeps its value from one poll to the next.
    int goals_seen = 0;
    QVERIFY(program.wait_until(
        [&] {
            const QString out = QString::fromUtf8(program.standard_output());
            // The whole output is read again on each poll and the list rebuilt. With two goals
            // told and goals_seen at 1, only the second is still looked for.
            auto matches = goal_line.globalMatch(out);
            QStringList told;
            while (matches.hasNext()) {
                const auto match = matches.next();
                told.append(match.captured(1) + QLatin1Char(':') + match.captured(2));
            }
            for (; goals_seen < told.size(); ++goals_seen) {
                const QString expected = told[goals_seen];
                // Looks in the list of changes and not at the scores now on the page, because the
                // next goal may already have replaced them.
                if (!browser.wait_for(
                        QStringLiteral("window.seenScores.some(s => s.scores === '%1')")
                            .arg(expected),
                        page_wait_ms)) {
                    qWarning("the page never showed %s", qPrintable(expected));
                    // Returning true only ends the waiting. goals_seen is not advanced for the
                    // missing score.
                    return true;
                }
            }
            return goals_seen >= 3;
        },
        (match_seconds + 20) * 1000));
    QVERIFY2(goals_seen >= 3, program.standard_output().constData());
    keep_screenshot(browser, QStringLiteral("live-page-after-goals.png"));

    // The page showed every score in the order the goals came, and nothing between them.
    const QJsonArray seen = browser.evaluate(QStringLiteral("window.seenScores")).toArray();
    const QList<Goal> goals = recorded_goals(program.record_folder());
    // The match goes on while the test checks, so the record may already hold more goals than were
    // followed.
    QVERIFY(goals.size() >= goals_seen);
    QStringList shown;
    for (const QJsonValue &change : seen) {
        const QString scores = change.toObject().value("scores").toString();
        // The observer watches all text under the teams, so it can note the same scores twice in a
        // row. Repeats are folded: 1:0, 1:0, 1:1 becomes 1:0, 1:1.
        if (shown.isEmpty() || shown.last() != scores) {
            shown.append(scores);
        }
    }
    // 0:0 is the score before any goal and has no entry in the record.
    shown.removeAll(QStringLiteral("0:0"));
    QStringList expected;
    for (const Goal &goal : goals) {
        expected.append(goal.scores);
    }
    // Only the goals followed above are compared, since a later one may be in one list and not yet
    // in the other.
    QCOMPARE(shown.mid(0, goals_seen), expected.mid(0, goals_seen));

    // How long each goal took from the referee to the page: told, not judged.
    QList<qint64> delays;
    for (int i = 0; i < goals_seen; ++i) {
        for (const QJsonValue &change : seen) {
            // The first change with these scores counts, hence the break; repeats of it would make
            // the delay look longer.
            if (change.toObject().value("scores").toString() == goals[i].scores) {
                // Browser and program run on the same machine, so their clocks can be subtracted.
                // A double holds milliseconds since the epoch exactly.
                delays.append(qint64(change.toObject().value("at").toDouble()) - goals[i].at);
                break;
            }
        }
    }
    // Sorted for the median: of three delays the one at index 1 is taken, of four the one at index
    // 2. With none, value() gives 0.
    std::sort(delays.begin(), delays.end());
    qInfo("goal to page, median of %d goals: %lld ms", int(delays.size()),
          delays.value(delays.size() / 2));

    // Neither the page nor its feed carries anything of the camera's.
    const CameraSettings settings;
    // Takes in the markup as well as the visible text, so an address in an attribute or a script
    // would be found too.
    const QString page_text =
        browser
            .evaluate(QStringLiteral(
                "document.documentElement.outerHTML + JSON.stringify(window.seenScores)"))
            .toString();
    for (const QString &secret :
         {camera_host, settings.cam_default_id, settings.cam_default_pass}) {
        QVERIFY2(!page_text.contains(secret), qPrintable(secret));
    }
}

void LivePageTest::page_reconnects_after_the_program_restarts() {
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    // Both programs use this home, so the second starts with whatever the first left there.
    QTemporaryDir home;
    HeadlessBrowser browser;
    {
        // The inner block destroys the first program before the second asks for the same address.
        // The browser is declared outside it and keeps its page open throughout.
        ProgramOnX program(x.display(), camera_host, home.path());
        program.set_environment(QStringLiteral("VEXLO_BOARD_LISTEN"), restart_page_host + ":8080");
        QVERIFY(program.start());
        QVERIFY2(browser.open(page_address(restart_page_host)), qPrintable(browser.error()));
        QVERIFY2(browser.wait_for(link_is_live, page_wait_ms), qPrintable(browser.error()));
        Operator op(program);
        QVERIFY2(op.press_play() && op.close_help(), op.failure());
        program.click(game_page_centre(program, "team1_up_btn"));
        program.click(game_page_centre(program, "team1_up_btn"));
        QVERIFY(browser.wait_for(shown_scores + QStringLiteral(" === '2:0'"), page_wait_ms));
        // The program is killed and not closed, so the page has to notice the lost connection by
        // itself.
        program.kill();
        QVERIFY(browser.wait_for(
            QStringLiteral("document.getElementById('link').textContent === 'reconnecting…'"),
            page_wait_ms));
        keep_screenshot(browser, QStringLiteral("live-page-reconnecting.png"));
    }

    ProgramOnX program(x.display(), camera_host, home.path());
    program.set_environment(QStringLiteral("VEXLO_BOARD_LISTEN"), restart_page_host + ":8080");
    QVERIFY(program.start());
    // The page finds the new program by itself and shows its state.
    QVERIFY2(browser.wait_for(link_is_live, 3 * page_wait_ms), qPrintable(browser.error()));
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    program.click(game_page_centre(program, "team2_up_btn"));
    // The first program ended at 2:0. A page that kept the old score would show 2:1 here, so 0:1
    // shows that it took the new program's state.
    QVERIFY(browser.wait_for(shown_scores + QStringLiteral(" === '0:1'"), page_wait_ms));
    QVERIFY(browser.evaluate(link_is_live).toBool());
}

// Names are typed by whoever is at the game page: the page shows them as text, markup and all;
// a name kept from the last run is there from the start.
void LivePageTest::team_names_show_as_typed() {
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    QTemporaryDir home;
    KeptSettings kept;
    // The first name is left empty, so the page must fall back to TEAM 1, while the second must
    // appear as kept.
    kept.team_names = {QString(), QStringLiteral("번개 로봇")};
    // The folder is made and the settings saved before the program starts, so that it finds them
    // at its start.
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config/vexlo-cup"))));
    QVERIFY(
        SettingsStore(home.filePath(QStringLiteral("config/vexlo-cup/settings.conf"))).save(kept));
    ProgramOnX program(x.display(), camera_host, home.path());
    program.set_environment(QStringLiteral("VEXLO_BOARD_LISTEN"), names_page_host + ":8080");
    QVERIFY(program.start());
    HeadlessBrowser browser;
    QVERIFY2(browser.open(page_address(names_page_host)), qPrintable(browser.error()));
    QVERIFY2(browser.wait_for(link_is_live, page_wait_ms), qPrintable(browser.error()));
    const QString shown_names =
        QStringLiteral("document.getElementById('name1').textContent + '|' + "
                       "document.getElementById('name2').textContent");
    QCOMPARE(browser.evaluate(shown_names).toString(), QStringLiteral("TEAM 1|번개 로봇"));

    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    const QRect caption = game_page_rect(program, "team1_caption");
    program.click(caption.center());
    // The edit is open once its yellow frame shows, a little wider than the caption.
    const QPoint frame(caption.x() - 53, caption.center().y());
    QVERIFY(program.wait_until(
        [&] {
            const QImage shown = screenshot(program.display(), program.main_window().id);
            const QColor at = shown.pixelColor(frame);
            // A range and not one exact colour: strong red, green from 201 to 229 and hardly any
            // blue. Typing before the edit is open would lose the keys.
            return at.red() > 240 && at.green() > 200 && at.green() < 230 && at.blue() < 40;
        },
        step_timeout_ms));
    program.type(QStringLiteral("<i id=x>i</i>"));
    program.key(QStringLiteral("Return"));
    // textContent gives back the characters as text. Had the name been inserted as markup, it
    // would read only "i", and the next check would find an element with the id x.
    QVERIFY2(browser.wait_for(shown_names + QStringLiteral(" === '<i id=x>i</i>|번개 로봇'"),
                              page_wait_ms),
             qPrintable(browser.evaluate(shown_names).toString()));
    QVERIFY(browser.evaluate(QStringLiteral("document.getElementById('x') === null")).toBool());
    keep_screenshot(browser, QStringLiteral("live-page-names.png"));
}

// Supplies main(). The .moc file is included below it because the class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_MAIN(LivePageTest)
#include "test_live_page.moc"
