#pragma once

#include <QFrame>
#include <QMap>
#include <QWidget>

class CentralResults;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
struct FieldCard;

// One field on the central window: its name, score, clock and turn, whether it is online, and
// a warning when two programs claim its name.
class FieldCardView : public QFrame {
    Q_OBJECT
public:
    explicit FieldCardView(QWidget *parent = nullptr);
    void show_card(const FieldCard &card);

private:
    QLabel *name_;
    QLabel *score_;
    QLabel *teams_;
    QLabel *clock_;
    QLabel *online_;
    QLabel *warning_;
};

// The central window of a tournament: every field live, and the table of finished matches,
// newest first. `page_address`: where the same is served as a page, or why it is not.
class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    ResultsWindow(const CentralResults &results, const QString &page_address,
                  QWidget *parent = nullptr);

    // The table as comma-separated values in `file`; false, with the reason shown, when it
    // could not be written.
    bool save_csv(const QString &file);

private:
    void show_results();
    void ask_where_to_save();

    const CentralResults &results_;
    QLabel *csv_note_;
    QLabel *broker_;
    QWidget *field_area_;
    QGridLayout *field_grid_;
    QMap<QString, FieldCardView *> cards_;
    QTableWidget *table_;
    int rows_shown_ = -1;
};
