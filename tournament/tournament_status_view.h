#pragma once

#include <QLabel>
#include <QRect>

class FieldPublisher;

// The field's part in the tournament in one small line on the game page, under the colour
// sliders: the field's name, whether the broker is connected, connecting or refused the login,
// and how many results it still owes the central table. The cause is in the tooltip.
class TournamentStatusView : public QLabel {
    Q_OBJECT
public:
    static constexpr QRect place{28, 746, 662, 20};

    TournamentStatusView(QWidget *page, const FieldPublisher &publisher);

    // The line for the publisher's state, as shown.
    static QString words(const FieldPublisher &publisher);

protected:
    void changeEvent(QEvent *event) override;

private:
    void show_status();

    const FieldPublisher &publisher_;
};
