/*
 * Shows the fields as a grid of cards above a table of finished matches, and writes that table to
 * a CSV file on request. The constructor builds the fixed widgets once, subscribes to the results
 * object's change signal and then calls show_results itself for the first picture. That method
 * pulls everything from the results object, which is held by reference and so has to outlive the
 * window's use of it. Cards are made the first time a field turns up and reused from then on.
 * Texts go through the small word helpers, so that cards and table name teams alike.
 */
#include "tournament/results_window.h"

#include "console/board_window.h"
#include "console/lettering.h"
#include "tournament/central_results.h"

#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString page_colour = QStringLiteral("#FFF4C2");
const QString ink = QStringLiteral("#522500");
constexpr int columns_of_cards = 4;

QLabel *plain_label(QWidget *parent, int pixels, bool bold = false) {
    auto *label = new QLabel(parent);
    // Names come from the fields: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(lettering(pixels, bold ? Weight::bold : Weight::regular));
    return label;
}

// Minutes are not padded and do not roll over into hours: 125 gives "2:05" and 3600 gives "60:00".
QString clock_text(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString team_name(const TeamNames &names, int team) {
    return names[team].isEmpty() ? ResultsWindow::tr("Team %1").arg(team + 1) : names[team];
}

// The status is looked at before the scores, so a match that was not completed reads "Reset"
// whatever the score was. With 3 : 5 the first score is not the greater, so index 1 is named the
// winner.
QString outcome_words(const MatchRow &result) {
    if (result.status != MatchStatus::complete) {
        return ResultsWindow::tr("Reset");
    }
    if (result.scores[0] == result.scores[1]) {
        return ResultsWindow::tr("Draw");
    }
    return ResultsWindow::tr("%1 won").arg(
        team_name(result.names, result.scores[0] > result.scores[1] ? 0 : 1));
}

QString broker_words(const MqttLink &link) {
    const QString where = QStringLiteral("%1:%2").arg(link.broker().host).arg(link.broker().port);
    // No default here, so that a compiler can warn about a status added later. The connecting case
    // leaves the switch for the return below, which also gives the function a value on every path.
    switch (link.status()) {
    case BrokerStatus::connected:
        return ResultsWindow::tr("Broker %1: connected").arg(where);
    case BrokerStatus::refused:
        return ResultsWindow::tr("Broker %1: refused the login").arg(where);
    case BrokerStatus::connecting:
        break;
    }
    return ResultsWindow::tr("Broker %1: connecting…").arg(where);
}

} // namespace

FieldCardView::FieldCardView(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("field_card"));
    setFixedSize(310, 172);
    // The selector names the card itself, so the white rounded box is not repeated on the labels
    // inside it.
    setStyleSheet(QStringLiteral("#field_card{background-color: #FFFFFF; border-radius: 16px;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(2);
    name_ = plain_label(this, 18, true);
    score_ = plain_label(this, 34, true);
    teams_ = plain_label(this, 13);
    clock_ = plain_label(this, 14);
    online_ = plain_label(this, 14, true);
    warning_ = plain_label(this, 13, true);
    warning_->setStyleSheet(QStringLiteral("color: #B03000;"));
    // The order of this list is the order of the lines on the card, from top to bottom.
    for (QLabel *label : {name_, score_, teams_, clock_, online_, warning_}) {
        layout->addWidget(label);
    }
}

void FieldCardView::show_card(const FieldCard &card) {
    name_->setText(card.name);
    const BoardView &view = card.view;
    if (card.has_state) {
        score_->setText(QStringLiteral("%1 : %2").arg(view.scores[0]).arg(view.scores[1]));
        clock_->setText(clock_text(view.seconds_left) + QStringLiteral(" · ") +
                        BoardWindow::phase_words(view));
        teams_->setText(team_name(view.names, 0) + QStringLiteral(" : ") +
                        team_name(view.names, 1));
    } else {
        // The same view is filled again and again: without the clearing, the teams and clock of an
        // earlier state would stay beside the dash.
        score_->setText(QStringLiteral("–"));
        teams_->clear();
        clock_->clear();
    }
    // Set apart from the state above, so a field that is offline can still show the last score
    // known for it.
    online_->setText(card.online ? ResultsWindow::tr("online") : ResultsWindow::tr("offline"));
    online_->setStyleSheet(card.online ? QStringLiteral("color: #2FA14F;")
                                       : QStringLiteral("color: #8A7A60;"));
    // An empty text takes the warning away again once the card no longer reports a double claim.
    warning_->setText(card.claimed_twice() ? ResultsWindow::tr("Two programs claim this field")
                                           : QString());
}

ResultsWindow::ResultsWindow(const CentralResults &results, const QString &page_address,
                             QWidget *parent)
    : QWidget(parent), results_(results) {
    setObjectName(QStringLiteral("results_window"));
    setWindowTitle(QStringLiteral("AI Vexlo Cup results"));
    // The page colour is tied to the window's object name, while the ink rule reaches the labels
    // below it, those in the cards included. A label with a colour in its own style sheet, such as
    // the warning, keeps that one.
    setStyleSheet(QStringLiteral("#results_window{background-color: %1;} QLabel{color: %2;}")
                      .arg(page_colour, ink));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);

    auto *header = new QHBoxLayout;
    QLabel *title = plain_label(this, 26, true);
    title->setText(tr("Tournament results"));
    broker_ = plain_label(this, 14);
    broker_->setObjectName(QStringLiteral("broker_status"));
    QLabel *page = plain_label(this, 14);
    page->setObjectName(QStringLiteral("page_address"));
    page->setText(page_address);
    auto *csv = new QPushButton(tr("Save as CSV…"), this);
    csv->setObjectName(QStringLiteral("csv_btn"));
    csv->setFont(lettering(14));
    csv->setCursor(Qt::PointingHandCursor);
    csv->setStyleSheet(QStringLiteral(
        "QPushButton{color: #522500; background-color: #FFFFFF; border: 3px solid #FFEC67;"
        " border-radius: 12px; padding: 6px 14px;}"));
    connect(csv, &QPushButton::clicked, this, &ResultsWindow::ask_where_to_save);
    csv_note_ = plain_label(this, 13);
    header->addWidget(title);
    header->addSpacing(24);
    header->addWidget(csv);
    header->addWidget(csv_note_);
    header->addStretch();
    header->addWidget(broker_);
    header->addSpacing(24);
    header->addWidget(page);
    layout->addLayout(header);

    field_area_ = new QWidget(this);
    field_grid_ = new QGridLayout(field_area_);
    field_grid_->setContentsMargins(0, 8, 0, 8);
    field_grid_->setSpacing(12);
    field_grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(field_area_);

    // Starts without rows. The seven headings below and the cells built in show_results must keep
    // the same order, since they are matched by position alone.
    table_ = new QTableWidget(0, 7, this);
    table_->setObjectName(QStringLiteral("results_table"));
    table_->setHorizontalHeaderLabels({tr("Ended"), tr("Field"), tr("Team 1"), tr("Score"),
                                       tr("Team 2"), tr("Result"), tr("Goals undone")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setFont(lettering(14, Weight::regular));
    // The stretch of 1 gives the spare height to the table; the header and the cards have none.
    layout->addWidget(table_, 1);

    // Qt drops this connection when either side is destroyed, so no disconnect is needed.
    connect(&results_, &LiveFeed::changed, this, &ResultsWindow::show_results);
    show_results();
}

void ResultsWindow::ask_where_to_save() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = QFileDialog::getSaveFileName(
        this, tr("Save the results"),
        folder +
            QStringLiteral("/tournament-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)),
        tr("Comma-separated values (*.csv)"));
    // The dialog gives an empty name when it is cancelled; nothing is written then and the last
    // note stays.
    if (!file.isEmpty()) {
        save_csv(file);
    }
}

bool ResultsWindow::save_csv(const QString &file) {
    const QByteArray csv = match_table_csv(results_.table().results());
    QSaveFile out(file);
    // QSaveFile writes beside the target and replaces it only in commit(), so a failure at any of
    // the three steps leaves an earlier file as it was. The order matters: each step runs only if
    // the one before succeeded, and a short write counts as a failure.
    if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size() || !out.commit()) {
        csv_note_->setText(tr("Not saved: %1").arg(out.errorString()));
        // The note is kept short; the full path is in its tooltip, for a failure as for a success.
        csv_note_->setToolTip(file);
        return false;
    }
    csv_note_->setText(tr("Saved"));
    csv_note_->setToolTip(file);
    return true;
}

void ResultsWindow::show_results() {
    broker_->setText(broker_words(results_.link()));
    broker_->setToolTip(results_.link().cause());
    for (const FieldCard &card : results_.table().fields().cards()) {
        // A reference into the map: for a new name the lookup inserts a null pointer, and
        // assigning to `view` below stores the widget there. A copy of the pointer would make
        // another card at every change.
        FieldCardView *&view = cards_[card.name];
        if (!view) {
            view = new FieldCardView(field_area_);
            // The map already counts the new entry, hence the minus one. The fifth card gets 4,
            // which is row 1, column 0. Places follow the order of first appearance, though the
            // map itself is sorted by name.
            const int at = cards_.size() - 1;
            field_grid_->addWidget(view, at / columns_of_cards, at % columns_of_cards);
        }
        view->show_card(card);
    }
    const std::vector<MatchRow> &matches = results_.table().results();
    if (int(matches.size()) == rows_shown_) {
        return;
    }
    rows_shown_ = int(matches.size());
    table_->setRowCount(rows_shown_);
    // Newest first.
    for (int row = 0; row < rows_shown_; ++row) {
        // The last match goes to the top: with three matches row 0 takes index 2 and row 2 takes
        // index 0. `row` stays below the size, so the unsigned subtraction cannot wrap.
        const MatchRow &match = matches[matches.size() - 1 - row];
        const QStringList cells{
            QLocale().toString(match.ended.toLocalTime(), QStringLiteral("HH:mm")),
            match.field,
            team_name(match.names, 0),
            QStringLiteral("%1 : %2").arg(match.scores[0]).arg(match.scores[1]),
            team_name(match.names, 1),
            outcome_words(match),
            QString::number(match.undone),
        };
        for (int column = 0; column < cells.size(); ++column) {
            // The table owns its items and deletes the one it held in this cell, so filling it
            // again leaks nothing.
            table_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
}
