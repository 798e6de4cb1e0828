// Team names: how a given name is tidied, and naming a team on the game page: the edit under
// the robot, what Enter, Escape and a click elsewhere do with it, and where the name goes (the
// settings, the match record, the audience's snapshot).
#include "common/form_file.h"
#include "common/team_names.h"
#include "console/match_sounds.h"
#include "console/settings_store.h"
#include "console/team_name_field.h"
#include "console/window_class.h"
#include "resources/artwork.h"
#include "resources/language.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

// A game page over a settings file and record folder that outlive it, as a run does.
struct NamedPage {
    GameFlags flags;
    std::unique_ptr<WindowClass> page;

    explicit NamedPage(const PrivatePageMemory &memory) {
        const FormFile form = FormFile::read(shipped_form(QStringLiteral("untitled.ui")));
        page = std::make_unique<WindowClass>(form, flags, memory.read());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    template <class Child> Child *child(const QString &name) const {
        auto *found = page->findChild<Child *>(name);
        if (!found) {
            qFatal("the game page has no %s", qPrintable(name));
        }
        return found;
    }
    QLabel *caption(int team) const {
        return child<QLabel>(QStringLiteral("team%1_caption").arg(team));
    }
    TeamNameField *field(int team) const {
        return child<TeamNameField>(QStringLiteral("team%1_name").arg(team));
    }
    QLineEdit *edit(int team) const {
        return child<QLineEdit>(QStringLiteral("team%1_name_edit").arg(team));
    }
    // A click where the drawn caption lies, as the window system delivers it: whatever is on
    // top there takes it.
    void click_caption(int team) const { click_at(caption(team)); }
    void click_at(const QWidget *target) const {
        QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {},
                          target->mapTo(page.get(), target->rect().center()));
    }
    // Typed as the keyboard sends it, to whatever holds the focus, shortcuts first.
    void type(const QString &text) const {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing holds the focus");
        QTest::keyClicks(focus, text);
    }
    // Korean comes as an input method hands it over: each syllable committed when it is
    // complete.
    void compose(const QString &text) const {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing holds the focus");
        for (const QChar letter : text) {
            QInputMethodEvent committed;
            committed.setCommitString(letter);
            QApplication::sendEvent(focus, &committed);
        }
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(page->windowHandle(), key, modifiers);
    }
    // The names as the snapshot carries them, once the page has told its audience.
    QStringList snapshot_names() const {
        QCoreApplication::processEvents();
        QStringList names;
        for (const QJsonValue &team : page->board_state().json().value("teams").toArray()) {
            names.append(team.toObject().value("name").toString());
        }
        return names;
    }
};

} // namespace

class TeamNamesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { register_artwork(); }
    void names_are_tidied_data();
    void names_are_tidied();
    void a_click_names_the_team_and_it_is_kept();
    void escape_leaves_the_name_as_it_was();
    void a_click_elsewhere_keeps_what_was_typed();
    void closing_the_page_keeps_what_was_typed();
    void the_page_keys_are_letters_while_typing();
    void an_empty_name_brings_the_drawn_caption_back();
    void the_names_go_into_the_match_record();
    void the_edit_speaks_the_pages_language();
    void the_edit_works_on_a_scaled_page();
};

void TeamNamesTest::names_are_tidied_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain") << QStringLiteral("Eagles") << QStringLiteral("Eagles");
    QTest::newRow("korean") << QStringLiteral("번개 로봇") << QStringLiteral("번개 로봇");
    QTest::newRow("blanks") << QStringLiteral("   ") << QString();
    QTest::newRow("blanks around and between")
        << QStringLiteral("\t Red  \n Robots \r\n") << QStringLiteral("Red Robots");
    QTest::newRow("control and direction characters")
        << QStringLiteral("ab\u0007c\u202Ed\u0000e") << QStringLiteral("ab c d e");
    QTest::newRow("exactly the longest")
        << QStringLiteral("abcdefghijklmnopqrst") << QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("one letter too many")
        << QStringLiteral("abcdefghijklmnopqrstu") << QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("korean, too long")
        << QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아")
        << QStringLiteral("가나다라마바사아자차카타파하가나다라마바");
    // An emoji is two UTF-16 units: the cut falls before it, not through it.
    QTest::newRow("emoji across the limit")
        << QStringLiteral("abcdefghijklmnopqrs\U0001F916") << QStringLiteral("abcdefghijklmnopqrs");
    QTest::newRow("cut before a blank")
        << QStringLiteral("abcdefghijklmnopqrs tu") << QStringLiteral("abcdefghijklmnopqrs");
}

void TeamNamesTest::names_are_tidied() {
    QFETCH(QString, given);
    QFETCH(QString, kept);
    QCOMPARE(tidy_team_name(given), kept);
    QVERIFY(tidy_team_name(given).size() <= longest_team_name);
}

void TeamNamesTest::a_click_names_the_team_and_it_is_kept() {
    const PrivatePageMemory memory;
    {
        NamedPage game(memory);
        QVERIFY(game.caption(1)->isVisible());
        QVERIFY(!game.edit(1)->isVisible());
        game.click_caption(1);
        QVERIFY(game.edit(1)->isVisible());
        QVERIFY(game.edit(1)->hasFocus());
        // The edit holds no more than a name may be.
        QCOMPARE(game.edit(1)->maxLength(), longest_team_name);
        game.compose(QStringLiteral("번개 로봇"));
        game.key(Qt::Key_Return);
        QVERIFY(!game.edit(1)->isVisible());
        QCOMPARE(game.field(1)->name(), QStringLiteral("번개 로봇"));
        QCOMPARE(game.field(1)->text(), QStringLiteral("번개 로봇"));
        // The name stands where the drawn caption was.
        QVERIFY(!game.caption(1)->isVisible());
        QVERIFY(game.caption(2)->isVisible());
        QCOMPARE(game.snapshot_names(), (QStringList{QStringLiteral("번개 로봇"), QString()}));
        QCOMPARE(SettingsStore(memory.settings_file()).load().team_names,
                 (TeamNames{QStringLiteral("번개 로봇"), QString()}));
    }
    // The next run starts with it.
    NamedPage again(memory);
    QCOMPARE(again.field(1)->name(), QStringLiteral("번개 로봇"));
    QVERIFY(!again.caption(1)->isVisible());
    QCOMPARE(again.snapshot_names(), (QStringList{QStringLiteral("번개 로봇"), QString()}));
}

void TeamNamesTest::escape_leaves_the_name_as_it_was() {
    const PrivatePageMemory memory;
    NamedPage game(memory);
    game.click_caption(2);
    game.type(QStringLiteral("Owls"));
    game.key(Qt::Key_Return);
    QCOMPARE(game.field(2)->name(), QStringLiteral("Owls"));

    QSignalSpy chosen(game.field(2), &TeamNameField::name_chosen);
    game.click_at(game.field(2));
    // The edit starts from the name, all of it chosen, so that typing replaces it.
    QCOMPARE(game.edit(2)->text(), QStringLiteral("Owls"));
    QCOMPARE(game.edit(2)->selectedText(), QStringLiteral("Owls"));
    game.type(QStringLiteral("Hawks"));
    game.key(Qt::Key_Escape);
    QVERIFY(!game.edit(2)->isVisible());
    QCOMPARE(game.field(2)->name(), QStringLiteral("Owls"));
    QCOMPARE(game.field(2)->text(), QStringLiteral("Owls"));
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(SettingsStore(memory.settings_file()).load().team_names[1], QStringLiteral("Owls"));
}

void TeamNamesTest::a_click_elsewhere_keeps_what_was_typed() {
    const PrivatePageMemory memory;
    NamedPage game(memory);
    game.click_caption(1);
    game.type(QStringLiteral("  Red   Robots  "));
    // The other team's caption: the first name is kept, the second edit opens.
    game.click_caption(2);
    QCOMPARE(game.field(1)->name(), QStringLiteral("Red Robots"));
    QVERIFY(!game.edit(1)->isVisible());
    QVERIFY(game.edit(2)->isVisible());
    game.type(QStringLiteral("Blue"));
    // A control that takes no focus, as the page's buttons are.
    game.click_at(game.child<QWidget>(QStringLiteral("team1_up_btn")));
    QCOMPARE(game.field(2)->name(), QStringLiteral("Blue"));
    QVERIFY(!game.edit(2)->isVisible());
    QCOMPARE(game.child<QLabel>(QStringLiteral("team1_num"))->text(), QStringLiteral("1"));
    QCOMPARE(game.snapshot_names(),
             (QStringList{QStringLiteral("Red Robots"), QStringLiteral("Blue")}));
}

void TeamNamesTest::closing_the_page_keeps_what_was_typed() {
    const PrivatePageMemory memory;
    {
        NamedPage game(memory);
        game.click_caption(2);
        game.type(QStringLiteral("Late"));
        game.page->close();
        QVERIFY(!game.field(2)->editing());
        QCOMPARE(game.field(2)->name(), QStringLiteral("Late"));
    }
    QCOMPARE(SettingsStore(memory.settings_file()).load().team_names[1], QStringLiteral("Late"));
}

void TeamNamesTest::the_page_keys_are_letters_while_typing() {
    const PrivatePageMemory memory;
    NamedPage game(memory);
    auto *clock = game.child<QTimer>(QStringLiteral("match_clock"));
    auto *score = game.child<QLabel>(QStringLiteral("team1_num"));
    const bool muted = game.page->sounds().muted();
    game.click_at(game.child<QWidget>(QStringLiteral("team1_up_btn")));
    QCOMPARE(score->text(), QStringLiteral("1"));
    game.click_caption(1);
    // Elsewhere on the page Space starts the clock, M mutes the sound and Ctrl+Z takes back
    // the last goal.
    game.type(QStringLiteral("M M"));
    QCOMPARE(game.edit(1)->text(), QStringLiteral("M M"));
    game.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(score->text(), QStringLiteral("1"));
    game.type(QStringLiteral("Go"));
    game.key(Qt::Key_Return);
    QCOMPARE(game.field(1)->name(), game.edit(1)->text());
    QVERIFY(game.field(1)->name().endsWith(QStringLiteral("Go")));
    QVERIFY(!clock->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::not_running);
    QCOMPARE(game.page->sounds().muted(), muted);
    // Once the edit is gone, the keys are the page's again.
    game.key(Qt::Key_Space);
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
}

void TeamNamesTest::an_empty_name_brings_the_drawn_caption_back() {
    const PrivatePageMemory memory;
    NamedPage game(memory);
    game.click_caption(1);
    game.type(QStringLiteral("Eagles"));
    game.key(Qt::Key_Return);
    QVERIFY(!game.caption(1)->isVisible());
    game.click_at(game.field(1));
    game.key(Qt::Key_Delete);
    game.type(QStringLiteral("   "));
    game.key(Qt::Key_Enter);
    QCOMPARE(game.field(1)->name(), QString());
    QCOMPARE(game.field(1)->text(), QString());
    QVERIFY(game.caption(1)->isVisible());
    QCOMPARE(game.snapshot_names(), (QStringList{QString(), QString()}));
    QCOMPARE(SettingsStore(memory.settings_file()).load().team_names, TeamNames());
}

void TeamNamesTest::the_names_go_into_the_match_record() {
    const PrivatePageMemory memory;
    NamedPage game(memory);
    game.click_caption(1);
    game.type(QStringLiteral("=1+1"));
    game.key(Qt::Key_Return);
    game.key(Qt::Key_Space); // START
    QList<QJsonObject> lines = newest_record(memory.record_folder());
    QCOMPARE(lines.size(), 2); // the start and the prompt for the ball
    QCOMPARE(lines[0].value("event").toString(), QStringLiteral("start"));
    QCOMPARE(lines[0].value("team1_name").toString(), QStringLiteral("=1+1"));
    QCOMPARE(lines[0].value("team2_name").toString(), QString());
    QVERIFY(!lines[0].value("match_id").toString().isEmpty());

    // Renamed during the match: a line of its own, at once.
    game.click_caption(2);
    game.compose(QStringLiteral("번개"));
    game.key(Qt::Key_Return);
    lines = newest_record(memory.record_folder());
    QCOMPARE(lines.last().value("event").toString(), QStringLiteral("names"));
    QCOMPARE(lines.last().value("team1_name").toString(), QStringLiteral("=1+1"));
    QCOMPARE(lines.last().value("team2_name").toString(), QStringLiteral("번개"));
}

void TeamNamesTest::the_edit_speaks_the_pages_language() {
    const PrivatePageMemory memory;
    LanguageSwitch language(Language::english);
    NamedPage game(memory);
    QCOMPARE(game.edit(2)->placeholderText(), QStringLiteral("TEAM 2"));
    QCOMPARE(game.field(2)->toolTip(), QStringLiteral("Click to name the team"));
    language.use(Language::korean);
    QCOMPARE(game.edit(2)->placeholderText(), QStringLiteral("2팀"));
    QCOMPARE(game.field(2)->toolTip(), QStringLiteral("클릭하여 팀 이름 정하기"));
    language.use(Language::english);
}

// The window may show the page scaled, as a widget of a graphics scene: the field is part of
// the page, so it is drawn and clicked where the page puts it.
void TeamNamesTest::the_edit_works_on_a_scaled_page() {
    const PrivatePageMemory memory;
    GameFlags flags;
    const FormFile form = FormFile::read(shipped_form(QStringLiteral("untitled.ui")));
    auto *page = new WindowClass(form, flags, memory.read());
    QGraphicsScene scene;
    scene.addWidget(page); // the scene owns it
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    constexpr qreal scale = 0.75;
    view.setTransform(QTransform::fromScale(scale, scale));
    view.setSceneRect(0, 0, page->width(), page->height());
    view.resize(qCeil(page->width() * scale), qCeil(page->height() * scale));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *caption = page->findChild<QLabel *>(QStringLiteral("team1_caption"));
    auto *edit = page->findChild<QLineEdit *>(QStringLiteral("team1_name_edit"));
    auto *field = page->findChild<TeamNameField *>(QStringLiteral("team1_name"));
    const auto on_view = [&](const QWidget *widget, QPoint inside) {
        return view.mapFromScene(QPointF(widget->mapTo(page, inside)));
    };
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      on_view(caption, caption->rect().center()));
    QVERIFY(edit->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kites"));
    // A click inside the edit moves its cursor and leaves it open, with nothing kept yet.
    QSignalSpy chosen(field, &TeamNameField::name_chosen);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, on_view(edit, QPoint(12, 10)));
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("Kites"));
    QCOMPARE(edit->cursorPosition(), 0);
    QCOMPARE(chosen.count(), 0);
    auto *up = page->findChild<QWidget *>(QStringLiteral("team2_up_btn"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, on_view(up, up->rect().center()));
    QVERIFY(!edit->isVisible());
    QCOMPARE(field->name(), QStringLiteral("Kites"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("team2_num"))->text(), QStringLiteral("1"));
}

QTEST_MAIN(TeamNamesTest)
#include "test_team_names.moc"
