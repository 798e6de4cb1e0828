// The audience's snapshot of the match: which turn the operator's codes stand for, and the
// versioned JSON every watcher reads.
#include "common/board_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// BoardPhase is declared here as well, because the rows hold the expected phase as an enum and not
// as its JSON text.
Q_DECLARE_METATYPE(MatchPhase)
Q_DECLARE_METATYPE(LastScorer)
Q_DECLARE_METATYPE(RefereeState)
Q_DECLARE_METATYPE(BoardPhase)

class BoardStateTest : public QObject {
    Q_OBJECT
private slots:
    void phase_of_the_match_data();
    void phase_of_the_match();
    void colour_names_follow_the_pictures_data();
    void colour_names_follow_the_pictures();
    void json_holds_the_whole_view();
    void team_names_travel_as_text_data();
    void team_names_travel_as_text();
    void only_real_changes_count();
    void goals_newest_first_and_only_the_last_few();
};

// The rows are grouped by the phase of the match, which weighs most: the referee, the scorer and
// the kick-off sign are varied within each group to show where they count and where they don't.
void BoardStateTest::phase_of_the_match_data() {
    QTest::addColumn<MatchPhase>("match");
    QTest::addColumn<int>("start_flag");
    QTest::addColumn<LastScorer>("scorer");
    QTest::addColumn<RefereeState>("referee");
    QTest::addColumn<bool>("kickoff_shown");
    QTest::addColumn<BoardPhase>("phase");
    const auto none = LastScorer::none;
    const auto ball = RefereeState::waiting_for_ball;
    const auto kick = RefereeState::waiting_for_kickoff;
    const auto play = RefereeState::in_play;
    QTest::newRow("start-up") << MatchPhase::not_running << 0 << none << ball << false
                              << BoardPhase::idle;
    // Differs from start-up only in the referee's state, which must not matter while no match is
    // on.
    QTest::newRow("after a reset, ball seen")
        << MatchPhase::not_running << 0 << none << kick << false << BoardPhase::idle;
    QTest::newRow("time up") << MatchPhase::not_running << 1 << LastScorer::team2 << ball << false
                             << BoardPhase::result;
    // start_flag 1 makes it a result; a scorer is not needed, so a goalless match ends the same
    // way.
    QTest::newRow("time up, no goal")
        << MatchPhase::not_running << 1 << none << ball << false << BoardPhase::result;
    QTest::newRow("started, no ball")
        << MatchPhase::running << 1 << none << ball << false << BoardPhase::waiting;
    // A ball that is seen but not yet kicked off still means waiting.
    QTest::newRow("started, ball seen off centre")
        << MatchPhase::running << 1 << none << kick << false << BoardPhase::waiting;
    QTest::newRow("kick-off shown")
        << MatchPhase::running << 1 << none << play << true << BoardPhase::kickoff;
    QTest::newRow("ball in play") << MatchPhase::running << 1 << none << play << false
                                  << BoardPhase::playing;
    // The last scorer is still set once play goes on, so in_play has to win over it, or the goal
    // would stay on show.
    QTest::newRow("in play after a goal")
        << MatchPhase::running << 1 << LastScorer::team1 << play << false << BoardPhase::playing;
    QTest::newRow("goal for team 1")
        << MatchPhase::running << 1 << LastScorer::team1 << ball << false << BoardPhase::goal;
    // The goal stays on show when the ball is back, until the referee says in_play.
    QTest::newRow("goal for team 2, ball back")
        << MatchPhase::running << 1 << LastScorer::team2 << kick << false << BoardPhase::goal;
    QTest::newRow("paused in play")
        << MatchPhase::paused << 0 << none << play << false << BoardPhase::paused;
    // Paused wins over the kick-off sign, though the same sign in a running match gives kickoff.
    QTest::newRow("paused at the kick-off")
        << MatchPhase::paused << 0 << none << play << true << BoardPhase::paused;
}

void BoardStateTest::phase_of_the_match() {
    QFETCH(MatchPhase, match);
    QFETCH(int, start_flag);
    QFETCH(LastScorer, scorer);
    QFETCH(RefereeState, referee);
    QFETCH(bool, kickoff_shown);
    QFETCH(BoardPhase, phase);
    // Only the three fields the rows vary are set; the others keep their defaults.
    GameFlags flags;
    flags.cam_calibration_flag = match;
    flags.start_flag = start_flag;
    flags.text_flag = scorer;
    QCOMPARE(board_phase(flags, referee, kickoff_shown), phase);
}

void BoardStateTest::colour_names_follow_the_pictures_data() {
    QTest::addColumn<int>("team");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("colour");
    // The second list is the first one moved on by two places, so the same index gives the teams
    // different colours: index 0 is orange for team 1 and blue for team 2.
    const char *const team1[] = {"orange", "white", "blue", "green"};
    const char *const team2[] = {"blue", "green", "orange", "white"};
    for (int index = 0; index < 4; ++index) {
        QTest::addRow("team 1, picture %d", index) << 1 << index << team1[index];
        QTest::addRow("team 2, picture %d", index) << 2 << index << team2[index];
    }
}

void BoardStateTest::colour_names_follow_the_pictures() {
    QFETCH(int, team);
    QFETCH(int, index);
    QFETCH(QString, colour);
    QCOMPARE(team_colour_name(static_cast<Team>(team), index), colour);
}

void BoardStateTest::json_holds_the_whole_view() {
    BoardState state;
    BoardView view;
    view.phase = BoardPhase::goal;
    view.seconds_left = 125;
    view.running = true;
    view.scores = {3, 7};
    view.colours = {QStringLiteral("green"), QStringLiteral("white")};
    view.scorer = 2;
    view.camera_live = true;
    // Adding a goal announces nothing by itself. It waits for the next show(), so the goal and the
    // new score reach watchers together.
    state.add_goal(Team::team2, 125);
    state.show(view);

    const QJsonObject json = QJsonDocument::fromJson(state.json_text()).object();
    QCOMPARE(json.value("v").toInt(), 1);
    // The goal and the view that came with it are one change.
    QCOMPARE(json.value("seq").toInt(), 1);
    QCOMPARE(json.value("phase").toString(), QStringLiteral("goal"));
    QCOMPARE(json.value("scorer").toInt(), 2);
    QCOMPARE(json.value("left").toInt(), 125);
    QCOMPARE(json.value("running").toBool(), true);
    QCOMPARE(json.value("camera").toString(), QStringLiteral("live"));
    const QJsonArray teams = json.value("teams").toArray();
    QCOMPARE(teams.size(), 2);
    QCOMPARE(teams[0].toObject().value("score").toInt(), 3);
    QCOMPARE(teams[0].toObject().value("colour").toString(), QStringLiteral("green"));
    QCOMPARE(teams[1].toObject().value("score").toInt(), 7);
    QCOMPARE(teams[1].toObject().value("colour").toString(), QStringLiteral("white"));
    // No names given: empty, and the watcher shows its own words for the team.
    QCOMPARE(teams[0].toObject().value("name"), QJsonValue(QString()));
    // Compared as JSON values and not as strings: toString() would give an empty string for a
    // missing key too, and the key has to be there.
    QCOMPARE(teams[1].toObject().value("name"), QJsonValue(QString()));
    const QJsonArray goals = json.value("last_goals").toArray();
    QCOMPARE(goals.size(), 1);
    QCOMPARE(goals[0].toObject().value("team").toInt(), 2);
    QCOMPARE(goals[0].toObject().value("left").toInt(), 125);
    // Nothing but these: no camera address, user or password can travel in it.
    QStringList keys = json.keys();
    // Sorted so that the order of the keys doesn't matter. The list is exact, so a key added to
    // the JSON fails here until it is added to the list too.
    keys.sort();
    QCOMPARE(keys, (QStringList{"camera", "last_goals", "left", "phase", "running", "scorer", "seq",
                                "teams", "v"}));

    // The same view with one field changed, so the key stays and only its word turns from live to
    // lost.
    view.camera_live = false;
    state.show(view);
    QCOMPARE(state.json().value("camera").toString(), QStringLiteral("lost"));
}

void BoardStateTest::team_names_travel_as_text_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("on_the_wire");
    // The expected bytes have no space after the colon, so they fit compact JSON only.
    QTest::newRow("plain") << QStringLiteral("Eagles") << QByteArray(R"("name":"Eagles")");
    QTest::newRow("korean") << QStringLiteral("번개 로봇")
                            << QStringLiteral("\"name\":\"번개 로봇\"").toUtf8();
    // A name is outside input: it must stay a string of the object, never close it.
    QTest::newRow("quote and backslash")
        << QStringLiteral("A\"},\\\"x") << QByteArray(R"("name":"A\"},\\\"x")");
    // JSON leaves angle brackets as they are, so whoever puts a name into a page has to escape it
    // there.
    QTest::newRow("markup") << QStringLiteral("<script>") << QByteArray(R"("name":"<script>")");
}

void BoardStateTest::team_names_travel_as_text() {
    QFETCH(QString, name);
    QFETCH(QByteArray, on_the_wire);
    BoardState state;
    BoardView view;
    // The second name is fixed, to show that nothing in the first one spills over into the next
    // team.
    view.names = {name, QStringLiteral("B")};
    state.show(view);
    const QByteArray text = state.json_text();
    // The bytes are checked as well as the parsed value, because parsing alone would accept any
    // valid escaping.
    QVERIFY2(text.contains(on_the_wire), text.constData());
    const QJsonArray teams = QJsonDocument::fromJson(text).object().value("teams").toArray();
    QCOMPARE(teams[0].toObject().value("name").toString(), name);
    QCOMPARE(teams[1].toObject().value("name").toString(), QStringLiteral("B"));
}

void BoardStateTest::only_real_changes_count() {
    BoardState state;
    QSignalSpy changes(&state, &BoardState::changed);
    BoardView view;
    state.show(view); // the state it starts in
    // Nothing to clear, so this must not mark the goals as changed either.
    state.clear_goals();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(state.seq(), 0u);

    view.seconds_left = 59;
    state.show(view);
    // The same view again: show() compares it with the last one, so this adds neither a signal nor
    // a number.
    state.show(view);
    QCOMPARE(changes.count(), 1);
    // A change in a single team's field is enough to count.
    view.colours[1] = QStringLiteral("green");
    state.show(view);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(state.seq(), 2u);
    QCOMPARE(state.json().value("seq").toInt(), 2);
    view.names[0] = QStringLiteral("Eagles");
    state.show(view);
    QCOMPARE(changes.count(), 3);
}

void BoardStateTest::goals_newest_first_and_only_the_last_few() {
    BoardState state;
    QSignalSpy changes(&state, &BoardState::changed);
    const BoardView view;
    // Two goals more than are kept. They come at 300, 290, 280 seconds left and so on, with team 1
    // on the even turns.
    for (int i = 0; i < BoardState::goals_shown + 2; ++i) {
        state.add_goal(i % 2 == 0 ? Team::team1 : Team::team2, 300 - i * 10);
    }
    QCOMPARE(changes.count(), 0);
    // The view is the one the state starts in, so this one change comes from the goals alone,
    // however many were added.
    state.show(view);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(state.last_goals().size(), BoardState::goals_shown);
    // i runs from 0 to goals_shown + 1, so this is the turn of the last goal added.
    const int newest = BoardState::goals_shown + 1;
    QCOMPARE(state.last_goals().first().seconds_left, 300 - newest * 10);
    QCOMPARE(state.last_goals().first().team, newest % 2 == 0 ? 1 : 2);
    // Turns 0 and 1 have dropped off, so the oldest goal kept is turn 2, at 280 seconds left.
    QCOMPARE(state.last_goals().last().seconds_left, 300 - 2 * 10);

    // Like adding, clearing is announced by the show() that follows it.
    state.clear_goals();
    state.show(view);
    QCOMPARE(changes.count(), 2);
    QVERIFY(state.json().value("last_goals").toArray().isEmpty());
    // Clearing no goals is no change.
    state.clear_goals();
    state.show(view);
    QCOMPARE(changes.count(), 2);
}

// No window system is needed: the snapshot and its JSON are plain data.
QTEST_GUILESS_MAIN(BoardStateTest)
#include "test_board_state.moc"
